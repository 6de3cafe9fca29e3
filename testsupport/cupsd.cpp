// Private cupsd for tests: configuration, start and stop, queues and the recording filter.
#include "cupsd.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "unique_fd.h"

namespace vrn7::testsupport {
namespace fs = std::filesystem;

namespace {

// Goes into cups-files.conf as both User and Group, so the filter script runs under this account.
// The modes that start() sets on its folders are chosen for it.
constexpr const char* kFilterAccount = "lp";
constexpr const char* kRecordingFilterName = "vrn7-record-filter";

// The search goes through PATH first and then four fixed folders, because sbin is often not in an
// ordinary user's PATH and cupsd and lpadmin usually live there. Empty PATH entries are skipped.
// The result is a full path, which run() needs because execv does no search of its own; an empty
// string means not found.
std::string findProgram(const char* name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/bin:/sbin:/bin";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The inner block closes the stream before the mode is set, so the text has left the buffer by
// then. chmod gives exactly the requested mode, whatever the umask took away when the file was
// created.
bool writeFile(const fs::path& path, const std::string& text, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out) return false;
  }
  return ::chmod(path.c_str(), mode) == 0;
}

// A file that cannot be opened gives an empty vector, not an error. recordings() relies on this: a
// job without band data has no ".band" file, and its band is then simply empty.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const fs::path& path) {
  auto bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs a program with arguments (no shell); its output goes to `log`. Returns the exit status.
int run(const std::vector<std::string>& argv, const fs::path& log) {
  // The result is -1 when fork fails or a signal ended the program, and 127 when execv could not
  // start it. argv[0] must be a full path.
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Append mode keeps the output of earlier calls, so a message built from this log can also
    // show what previous lpadmin runs printed.
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal that interrupts the wait must not be taken for the end of the child, so the wait is
  // repeated on EINTR.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loopback address of its own for each server (127.a.b.c from the pid and a random byte) and a
// port that the kernel reports free on it.
bool pickAddress(std::string* address, int* port) {
  // Counts the calls in this process, so that several servers started by one test differ in the
  // third number of their address.
  static std::atomic<unsigned> serial{0};
  std::random_device rd;
  unsigned pid = static_cast<unsigned>(::getpid());
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Each number stays within 1 to 254. With pid 1000, a is 1 + 238 = 239 and b is 1 + 3 = 4 on
    // the first call, which gives 127.239.4.c; the next call gets b = 5.
    unsigned a = 1 + pid % 254;
    unsigned b = 1 + (pid / 254 + serial++) % 254;
    unsigned c = 1 + rd() % 254;
    std::string text = "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
    const UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    if (!fd) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Port 0 asks the kernel to choose a free port on this address. getsockname then overwrites sa
    // with the port that was chosen.
    sa.sin_port = 0;
    ::inet_pton(AF_INET, text.c_str(), &sa.sin_addr);
    socklen_t len = sizeof sa;
    const bool ok = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
                    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&sa), &len) == 0;
    if (ok) {
      *address = text;
      *port = ntohs(sa.sin_port);
      return true;
    }
  }
  return false;
}

// Used by start() as the readiness check: a successful connect shows that something is listening
// on the address, and no request is sent.
bool canConnect(const std::string& address, int port) {
  const UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  if (!fd) return false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

// Shell text in single quotes; a single quote inside becomes '\''.
std::string quoted(const std::string& s) {
  // For example, it's becomes 'it'\''s': the quoted text is closed, an escaped quote is added and
  // a new quoted text begins. The shell expands nothing in the result, so folder names with spaces
  // or $ reach the script unchanged.
  std::string out = "'";
  for (char ch : s) {
    if (ch == '\'')
      out += "'\\''";
    else
      out += ch;
  }
  return out + "'";
}

// The recording filter: keeps argv, the environment, the document and (for a job that names a
// band file) the band file, read record by record with the band reader's wait rule: a record is
// read only when the file is readable by others and long enough to hold it.
std::string recordingFilterScript(const fs::path& records, const CupsdConfig& config) {
  // The script is put together from a few assignments that depend on the configuration and a fixed
  // body. The body is a raw string, so its backslashes and quotes reach the shell exactly as
  // written here.
  std::string s = "#!/bin/sh\n";
  s += "# Recording filter of the test print server.\n";
  s += "rec=" + quoted(records.string()) + "\n";
  s += "band_dir=" + quoted(config.bandFolder) + "\n";
  // One tick is a sleep of 0.05 seconds, so 20 ticks make a second and the default of 20 seconds
  // gives 400. The count starts again for every call of have(), which makes it a limit per wait
  // and not for the whole job.
  s += "wait_ticks=" + std::to_string(config.bandWaitSeconds * 20) + "\n";
  // args and options are saved first because "set -- $h" later replaces the positional parameters.
  // off counts the bytes already accepted. A header holds four 32-bit numbers, and the first two
  // give the record length: 10 and 3 make 16 + 10 * 3 * 4 = 136 bytes. Two zeros mark the 32-byte
  // end record. The status is written to ".tmp" and renamed to ".done" as the last step, so a
  // reader that finds ".done" also finds the other files finished.
  s += R"SH(job="$1"
out="$rec/$job"
printf '%s\n' "$@" > "$out.args"
printf '%s' "$5" > "$out.options"
env > "$out.env"
if [ -n "$6" ]; then cat "$6" > "$out.doc"; else cat > "$out.doc"; fi
status=none
id=$(printf ' %s ' "$5" | sed -n 's/.* SvJobID=\([0-9-]*\) .*/\1/p')
# have BYTES: waits until the band file is readable by others and holds BYTES bytes.
have() {
  n=0
  while [ "$n" -lt "$wait_ticks" ]; do
    if [ -e "$f" ]; then
      m=$(stat -c %a "$f"); s=$(stat -c %s "$f")
      case "$m" in *[4567]) [ "$s" -ge "$1" ] && return 0 ;; esac
    fi
    sleep 0.05; n=$((n + 1))
  done
  return 1
}
if [ -n "$band_dir" ] && [ -n "$id" ]; then
  f="$band_dir$id.tmp"
  status=missing
  off=0
  if have 16; then
    status=timeout
    while have $((off + 16)); do
      # The writer may take the read permission back between the check and the read: try again.
      h=$(od -An -v -t d4 -j "$off" -N 16 "$f" 2>/dev/null)
      if [ -z "$h" ]; then
        retries=$((${retries:-0} + 1)); [ "$retries" -lt "$wait_ticks" ] || break
        sleep 0.05; continue
      fi
      set -- $h
      if [ "$1" = 0 ] && [ "$2" = 0 ]; then
        have $((off + 32)) && { off=$((off + 32)); status=complete; }
        break
      fi
      size=$((16 + $1 * $2 * 4))
      have $((off + size)) || break
      off=$((off + size))
    done
    until head -c "$off" "$f" > "$out.band" 2>/dev/null; do have "$off" || break; done
  fi
fi
echo "DEBUG: recorded job $job, band $status" >&2
printf '%s\n' "$status" > "$out.tmp"
mv "$out.tmp" "$out.done"
exit 0
)SH";
  return s;
}

}  // namespace

bool Cupsd::installed() { return !findProgram("cupsd").empty() && !findProgram("lpadmin").empty(); }

// Prepares the folder, address and configuration, forks cupsd, points libcups at it and then polls
// until it accepts a connection. Every failure returns null, and once self exists its destructor
// does the cleaning up, so messages that quote a log must be built before the return.
std::unique_ptr<Cupsd> Cupsd::start(const CupsdConfig& config, std::string* why) {
  std::string cupsd = findProgram("cupsd");
  if (cupsd.empty() || findProgram("lpadmin").empty()) {
    *why = "cupsd or lpadmin is not installed (Debian packages cups and cups-client)";
    return nullptr;
  }
  // mkdtemp writes the final name into this array, so it must be writable memory and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/vrn7-cupsd.XXXXXX";
  if (!::mkdtemp(tmpl)) {
    *why = std::string("mkdtemp: ") + std::strerror(errno);
    return nullptr;
  }
  // The constructor is private, which rules out make_unique. dir_ is set at once so that an early
  // return from here on also removes the temporary folder.
  std::unique_ptr<Cupsd> self(new Cupsd);
  self->dir_ = tmpl;
  const fs::path& d = self->dir_;
  // The filters run as lp and must reach the filter, the records and the device files.
  ::chmod(d.c_str(), 0755);
  std::error_code ec;
  // mkdtemp creates the top folder with mode 0700, which would shut the filters out. "records" and
  // "spool/tmp" are opened for writing by every account, with the sticky bit so that one account
  // cannot delete another's files there.
  for (const char* sub :
       {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log", "bin", "ppd", "records", "out"})
    fs::create_directories(d / sub, ec);
  ::chmod((d / "records").c_str(), 01777);
  ::chmod((d / "spool").c_str(), 0755);
  ::chmod((d / "spool/tmp").c_str(), 01777);

  std::string address;
  int port = 0;
  if (!pickAddress(&address, &port)) {
    *why = "no free loopback port";
    return nullptr;
  }
  self->server_ = address + ":" + std::to_string(port);

  // CUPS reads two files: paths, accounts and SetEnv belong in cups-files.conf (files), while
  // listening, access and job policies belong in cupsd.conf (conf). A directive placed in the
  // wrong one does not take effect.
  std::string files;
  files += "ServerRoot " + (d / "etc").string() + "\n";
  files += "RequestRoot " + (d / "spool").string() + "\n";
  files += "TempDir " + (d / "spool/tmp").string() + "\n";
  files += "CacheDir " + (d / "cache").string() + "\n";
  files += "StateDir " + (d / "state").string() + "\n";
  files += "ErrorLog " + (d / "log/error_log").string() + "\n";
  files += "AccessLog " + (d / "log/access_log").string() + "\n";
  files += "PageLog " + (d / "log/page_log").string() + "\n";
  files += "Printcap " + (d / "printcap").string() + "\n";
  files += std::string("User ") + kFilterAccount + "\nGroup " + kFilterAccount + "\n";
  // FileDevice lets a queue print to a file: address, which addQueue() uses when it is given no
  // device.
  files += "SystemGroup root\nFileDevice Yes\n";

  std::string conf;
  // At this level cupsd also logs the "DEBUG:" line that the recording filter writes to stderr.
  // Size 0 turns log rotation off, so errorLog() finds everything in a single file.
  conf += "LogLevel debug\nMaxLogSize 0\n";
  conf += "Listen " + self->server_ + "\n";
  conf += "ServerAlias *\nHostNameLookups Off\n";
  conf += "Browsing Off\nBrowseLocalProtocols none\nWebInterface No\n";
  // With abort-job a failing job ends instead of being retried or stopping the queue for the jobs
  // after it. The job history keeps ended jobs in the list, where waitJobEnd() looks for them.
  conf += "DefaultAuthType None\nErrorPolicy abort-job\nPreserveJobHistory Yes\n";
  bool rootGiven = false;
  // A VRN7_ROOT given in filterEnv wins over the one in the test's environment; rootGiven prevents
  // a second SetEnv line for the same name. An empty value in the environment counts as not set.
  for (const auto& [name, value] : config.filterEnv) {
    files += "SetEnv " + name + " " + value + "\n";
    rootGiven = rootGiven || name == "VRN7_ROOT";
  }
  if (const char* root = std::getenv("VRN7_ROOT"); root && *root && !rootGiven)
    files += std::string("SetEnv VRN7_ROOT ") + root + "\n";
  conf += "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
  conf += "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n";

  // The configuration files must be complete before the fork, since cupsd reads them as it starts.
  // The script gets 0755 so that the filter account can execute it while only its owner can change
  // it.
  if (!writeFile(d / "etc/cups-files.conf", files, 0644) || !writeFile(d / "etc/cupsd.conf", conf, 0644) ||
      !writeFile(d / "bin" / kRecordingFilterName, recordingFilterScript(d / "records", config), 0755)) {
    *why = "cannot write the server's configuration";
    return nullptr;
  }

  // Taken before the fork so that the child can compare it with getppid().
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    *why = std::string("fork: ") + std::strerror(errno);
    return nullptr;
  }
  if (pid == 0) {
    // The server must not outlive a test that crashed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will ever come; a changed parent pid
    // reveals this and the child gives up. The death signal is tied to the thread that forked, so
    // start() should be called from a thread that lives as long as the server.
    if (::getppid() != parent) ::_exit(1);
    int fd = ::open((d / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    // "-f" keeps cupsd in the foreground, so the forked pid is the server itself. The kill and
    // waitpid calls on pid_ depend on that.
    std::string c = (d / "etc/cupsd.conf").string(), s = (d / "etc/cups-files.conf").string();
    ::execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", c.c_str(), "-s", s.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // From here on the destructor also stops the child, including on the timeout path below.
  self->pid_ = pid;

  // The old value is saved before it is overwritten, for the destructor to put back. The variable
  // reaches other threads and child programs, while cupsSetServer acts on the calling thread
  // alone.
  if (const char* prev = std::getenv("CUPS_SERVER")) self->previousServer_ = prev;
  ::setenv("CUPS_SERVER", self->server_.c_str(), 1);
  cupsSetServer(self->server_.c_str());

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!canConnect(address, port)) {
    int status = 0;
    // WNOHANG makes this a check without waiting: a configuration that cupsd rejects is reported
    // at once instead of after 15 seconds.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      // The child has been reaped, and its pid may be given to another process. Setting -1 keeps
      // the destructor from sending signals to it.
      self->pid_ = -1;
      *why = "cupsd ended at start: " + readText(d / "log/cupsd.out") + self->errorLog();
      return nullptr;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      *why = "cupsd did not accept connections in time: " + self->errorLog();
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return self;
}

// The server is stopped before its folder is removed, so that it does not write into a tree that
// is being deleted.
Cupsd::~Cupsd() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // waitpid returns 0 while the child is still running; its pid, or -1 on an error, ends the
    // loop. After 5 seconds SIGKILL follows, and the blocking wait after it reaps the child.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (previousServer_)
    ::setenv("CUPS_SERVER", previousServer_->c_str(), 1);
  else
    ::unsetenv("CUPS_SERVER");
  // Null drops the name set by start(), so that libcups works out its server again from the
  // environment and its own configuration.
  cupsSetServer(nullptr);
  if (!dir_.empty() && !std::getenv("VRN7_KEEP_CUPSD")) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

std::string Cupsd::recordingFilter() const { return (dir_ / "bin" / kRecordingFilterName).string(); }

// Changing the owner to root needs root rights, so this fails for an unprivileged test. An
// existing program of the same name is overwritten.
std::string Cupsd::installProgram(const fs::path& program, const std::string& name, std::string* why) const {
  fs::path target = dir_ / "bin" / name;
  std::error_code ec;
  fs::copy_file(program, target, fs::copy_options::overwrite_existing, ec);
  // The steps stop at the first failure. The message comes from ec when the copy failed and from
  // errno when chown or chmod did.
  if (ec || ::chown(target.c_str(), 0, 0) != 0 || ::chmod(target.c_str(), 0755) != 0) {
    *why = "cannot install " + program.string() + ": " + (ec ? ec.message() : std::strerror(errno));
    return {};
  }
  return target.string();
}

std::string Cupsd::writePpd(const std::string& name, const std::string& filter, const std::string& extraLines,
                            const std::string& mimeType) const {
  // Platen sizes in points (inches x 72).
  struct Size {
    const char* name;
    int w, h;
  };
  // For example, 16x21 is 16 * 72 = 1152 by 21 * 72 = 1512 points.
  static constexpr Size kSizes[] = {{"16x21", 1152, 1512},
                                    {"16x18", 1152, 1296},
                                    {"14x16", 1008, 1152},
                                    {"10x12", 720, 864},
                                    {"7x8", 504, 576}};
  std::string p;
  p += "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n";
  p += "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"VRN7TEST.PPD\"\n";
  p += "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test " + name + "\"\n";
  p += "*ShortNickName: \"Test " + name + "\"\n*NickName: \"Test " + name + "\"\n";
  p += "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n";
  p += "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n";
  // The value is the input type, a cost of 0 and the program. An absolute path makes cupsd run
  // that program instead of looking in its own filter folder.
  p += "*cupsVersion: 2.4\n*cupsFilter: \"" + mimeType + " 0 " + filter + "\"\n";
  // PageSize and PageRegion must offer the same choices, so both are written from one table.
  for (const char* ui : {"PageSize", "PageRegion"}) {
    p += std::string("*OpenUI *") + ui + ": PickOne\n*OrderDependency: 10 AnySetup *" + ui + "\n";
    p += std::string("*Default") + ui + ": 16x21\n";
    for (const auto& s : kSizes)
      p += std::string("*") + ui + " " + s.name + ": \"<</PageSize[" + std::to_string(s.w) + " " + std::to_string(s.h) +
           "]>>setpagedevice\"\n";
    p += std::string("*CloseUI: *") + ui + "\n";
  }
  p += "*DefaultImageableArea: 16x21\n";
  // The area starts at 0 0 and ends at the full size, so these pages have no unprintable margin.
  for (const auto& s : kSizes)
    p +=
        std::string("*ImageableArea ") + s.name + ": \"0 0 " + std::to_string(s.w) + " " + std::to_string(s.h) + "\"\n";
  p += "*DefaultPaperDimension: 16x21\n";
  for (const auto& s : kSizes)
    p += std::string("*PaperDimension ") + s.name + ": \"" + std::to_string(s.w) + " " + std::to_string(s.h) + "\"\n";
  // Added as it is, so extraLines must consist of whole PPD lines, each with its line break.
  p += extraLines;
  fs::path path = dir_ / "ppd" / (name + ".ppd");
  writeFile(path, p, 0644);
  return path.string();
}

fs::path Cupsd::outputFile(const std::string& queue) const { return dir_ / "out" / (queue + ".prn"); }

bool Cupsd::addQueue(const std::string& name, const std::string& ppd, const std::string& deviceUri,
                     std::string* why) const {
  std::string uri = deviceUri.empty() ? "file://" + outputFile(name).string() : deviceUri;
  fs::path log = dir_ / "log/lpadmin.out";
  // "-E" has to follow "-p": there it enables the queue and makes it accept jobs, while in front
  // of it lpadmin takes it as a request for encryption.
  int rc = run({findProgram("lpadmin"), "-h", server_, "-p", name, "-v", uri, "-P", ppd, "-E"}, log);
  if (rc != 0) {
    *why = "lpadmin failed (" + std::to_string(rc) + "): " + readText(log);
    return false;
  }
  return true;
}

bool Cupsd::setAccepting(const std::string& queue, bool accepting, std::string* why) const {
  std::string program = findProgram(accepting ? "cupsaccept" : "cupsreject");
  fs::path log = dir_ / "log/lpadmin.out";
  // A program that is not found is reported as 127, the same code run() gives when execv fails.
  int rc = program.empty() ? 127 : run({program, "-h", server_, queue}, log);
  if (rc != 0) {
    *why = program + " failed (" + std::to_string(rc) + "): " + readText(log);
    return false;
  }
  return true;
}

std::vector<CupsdRecording> Cupsd::recordings() const {
  std::vector<CupsdRecording> out;
  std::error_code ec;
  // With ec passed in, a folder that cannot be read gives an empty result instead of an exception.
  // Jobs still being recorded have no ".done" file yet and are left out.
  for (const auto& entry : fs::directory_iterator(dir_ / "records", ec)) {
    if (entry.path().extension() != ".done") continue;
    fs::path base = entry.path();
    // Removes the extension: "12.done" becomes "12", which is both the job number and the common
    // start of the job's other file names.
    base.replace_extension();
    CupsdRecording r;
    r.job = std::atoi(base.filename().c_str());
    auto with = [&](const char* ext) { return fs::path(base.string() + ext); };
    std::istringstream args(readText(with(".args")));
    for (std::string line; std::getline(args, line);) r.args.push_back(line);
    r.optionsText = readText(with(".options"));
    cups_option_t* opts = nullptr;
    int n = cupsParseOptions(r.optionsText.c_str(), 0, &opts);
    // The names and values are copied into the map here, because cupsFreeOptions releases the
    // originals right after.
    for (int i = 0; i < n; ++i) r.options[opts[i].name] = opts[i].value;
    cupsFreeOptions(n, opts);
    std::istringstream env(readText(with(".env")));
    // The split is at the first '=', so A=b=c gives the name A and the value b=c. A line without
    // '=', such as the rest of a value that contains a line break, is dropped.
    for (std::string line; std::getline(env, line);)
      if (auto eq = line.find('='); eq != std::string::npos) r.env[line.substr(0, eq)] = line.substr(eq + 1);
    r.document = readBytes(with(".doc"));
    r.bandStatus = readText(entry.path());
    while (!r.bandStatus.empty() && r.bandStatus.back() == '\n') r.bandStatus.pop_back();
    r.band = readBytes(with(".band"));
    out.push_back(std::move(r));
  }
  // A directory is listed in no fixed order. Comparing numbers puts job 9 before job 10, which
  // sorting the names would not.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.job < b.job; });
  return out;
}

// On a timeout the result holds fewer than count recordings, so callers must check its size. The
// folder is read at least once, even with a timeout of zero.
std::vector<CupsdRecording> Cupsd::waitRecordings(std::size_t count, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto recs = recordings();
    if (recs.size() >= count || std::chrono::steady_clock::now() > deadline) return recs;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::string Cupsd::errorLog() const {
  // The end of the log is what explains a failure; the whole debug log drowns it.
  constexpr std::size_t kTail = 6000;
  // A log of 10000 bytes gives its last 6000, which may begin in the middle of a line. If there is
  // no log yet, the result is empty.
  std::string log = readText(dir_ / "log/error_log");
  return log.size() > kTail ? log.substr(log.size() - kTail) : log;
}

int Cupsd::waitJobEnd(int id, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, and the last argument includes those that have ended.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    // Stays pending when the list lacks the job or the query fails, so that the loop asks again.
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < n; ++i)
      if (jobs[i].id == id) state = jobs[i].state;
    cupsFreeJobs(n, jobs);
    // The IPP states are ordered: pending, held and processing (3 to 5) come before stopped,
    // cancelled, aborted and completed (6 to 9), so one comparison covers all four ends.
    if (state >= IPP_JSTATE_STOPPED) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return IPP_JSTATE_PENDING;
}

}  // namespace vrn7::testsupport
