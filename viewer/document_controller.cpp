#include "document_controller.h"

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <vector>

#include "cache_folder.h"
#include "paths.h"
#include "unique_fd.h"

namespace vrn7::viewer {

namespace {

bool hasJobExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = path.substr(dot + 1);
  constexpr std::string_view kExt = printapi::kJobFileType;
  if (ext.size() != kExt.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExt[i]) return false;
  }
  return true;
}

// Entry names in the order the folder lists them; none when it cannot be listed.
std::vector<std::string> listFolder(const std::string& folder) {
  std::vector<std::string> names;
  const UniqueDir d(opendir(folder.c_str()));
  if (!d) return names;
  while (const dirent* e = readdir(d.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  return names;
}

}  // namespace

void DocumentController::launch(const std::string& folder) {
  watch_.start(folder);
  std::string base = folder;
  if (base.empty() || base.back() != '/') base += '/';
  std::set<std::string> scanned;
  for (const std::string& name : listFolder(base)) {
    const std::string path = base + name;
    if (openFileOutput(path)) scanned.insert(path);
  }
  // Whatever was queued until now for a file the scan opened is that same completion.
  watch_.readEvents([&](const std::string& path) {
    if (scanned.count(path) == 0) openFileOutput(path);
  });
}

void DocumentController::launch() {
  (void)printapi::makeCacheFolder();  // a folder that cannot be made is still scanned, for nothing
  launch(img::cacheFolder());
}

void DocumentController::handleEvents() {
  watch_.readEvents([this](const std::string& path) { openFileOutput(path); });
}

bool DocumentController::openFileOutput(const std::string& path) {
  if (!hasJobExtension(path)) return false;
  OpenedJob job = openJobFile(path, JobOrigin::kCacheFolder);
  switch (job.refusal) {
    case OpenRefusal::kNone:
    case OpenRefusal::kTooLarge: break;
    default:
      // No job of this user's (a folder, a link, a pipe, another user's file, gone): left alone.
      return false;
  }
  if ((job.st.st_mode & 07777) != printapi::kJobFileCompleteMode) return false;
  const struct stat st = job.st;
  auto doc = std::make_unique<Document>(s_.strings, s_.background, s_.main);
  if (doc->readFrom(std::move(job), path, false)) {
    if (s_.open) s_.open(std::move(doc));
  } else {
    ui::Alert a;
    a.message = s_.strings.text("IDS_ERR_SVP_DATA");
    a.applicationModal = true;  // over every window: no job window closes under it
    // Deleted once the user has seen the alert, and only while the name is still that file.
    s_.alerts.show(a, [path, st](int) { removeIfSame(path, st); });
  }
  if (s_.raise) s_.raise();
  return true;
}

}  // namespace vrn7::viewer
