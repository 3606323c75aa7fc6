// The Wine row of the matrix: the Windows build's radial.exe under Wine, under openbox.
#include <filesystem>

#include "tests/e2e/harness/desktop_kinds.hpp"
#include "tests/e2e/harness/wine.hpp"
#include "tests/e2e/harness/x_desktop.hpp"

namespace radial::e2e {
namespace {

// radial.exe on an X desktop with openbox, through Wine's session on the Windows build's
// prefix (the folder `program` lies in); the rest as under openbox: the window found by its
// process (Wine's loader becomes the Windows process), the caption openbox lists, the size
// limits Wine gives from the window's style, the close through openbox.
class WineOpenboxDesktop : public XDesktop {
 public:
  WineOpenboxDesktop(std::string name, const std::string& program)
      : XDesktop(std::move(name), program, WindowManagerKind::kOpenbox),
        wine_(server_, std::filesystem::path(program).parent_path().string()) {
    if (!std::filesystem::exists(program)) {
      throw HarnessError("no " + program + ": scripts/windows.sh builds it");
    }
  }
  // The program goes before Wine's session, as it came after it.
  ~WineOpenboxDesktop() override {
    if (program_) program_->Kill();
  }

  // Wine installs no handler for SIGTERM: the process would die of the signal, whatever the
  // program does. A Windows program is asked to end through its window (Close).
  void Terminate() override { throw HarnessError(name_ + ": a Windows program takes no signal"); }

 protected:
  std::vector<std::string> Command() const override { return {"wine", program_path_}; }
  Environment ProgramEnvironment() const override { return wine_.ProgramEnvironment(); }

  void WaitForKeyboard() override {
    if (!FocusByTitleBar(input_, x_, area_)) {
      throw HarnessError(name_ + ": the program's window never took the focus");
    }
  }

 private:
  WineSession wine_;
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program,
                                           UnderWine /*kind*/) {
  return std::make_unique<WineOpenboxDesktop>(std::move(name), program);
}

}  // namespace radial::e2e
