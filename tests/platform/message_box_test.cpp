// The message box where no box can be opened: stderr carries the text and says that no box
// came, so a log read later tells the operator what the screen never showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/message_box.h"

namespace {

// Sets an environment variable (null: unsets it) for the scope, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(MessageBox, WhereNoBoxCanOpenStderrSaysSoAfterTheText) {
  // A display that names no server: the box cannot open, as on an X server without fonts.
  const ScopedEnv display("DISPLAY", ":65431");
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  // The launcher's box has a caption; the game's closing box has none, and its lines start
  // with the text itself.
  struct Case {
    const char* caption;
    const char* lead;
  };
  for (const Case& c : {Case{"boot error", "boot error: "}, Case{"", ""}}) {
    SCOPED_TRACE(c.caption);
    plat::SetMessageBoxGraphical(true);
    testing::internal::CaptureStderr();
    plat::ShowMessageBox(c.caption, "brgame:not found", plat::MessageKind::Error);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string text = std::string(c.lead) + "brgame:not found\n";
    ASSERT_EQ(err.substr(0, text.size()), text) << err;
    // The second line gives the cause, not the last helper SDL happened to try.
    const std::string noBox = std::string(c.lead) + "no message box could be shown (SDL draws its box with the X server's core fonts";
    EXPECT_EQ(err.substr(text.size(), noBox.size()), noBox) << err;
    EXPECT_EQ(err.find("reported error"), std::string::npos) << err;

    // Boxes turned off (the tests' own setting) are not a failure: the text alone.
    plat::SetMessageBoxGraphical(false);
    testing::internal::CaptureStderr();
    plat::ShowMessageBox(c.caption, "brgame:not found", plat::MessageKind::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), text);
  }
}

}  // namespace
