// VRN7Useful: opens the local help page in the user's language with the default program and ends.
#include <filesystem>
#include <system_error>

#include "help_page.h"
#include "string_table.h"

int main() {
  // The real path of the program, not argv[0]: a link or a relative start must not move the folder.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    vrn7::ui::XdgOpener opener;
    vrn7::launcher::openHelp(vrn7::ui::preferredLanguage(), self, opener);
  }
  return 0;
}
