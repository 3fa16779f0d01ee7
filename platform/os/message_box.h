#pragma once
// The modal message box. The text always goes to stderr as well, after "caption: " when there
// is a caption; with a display it is also shown in a box (SDL), centred on the screen, and when
// no box can be opened there stderr says so after the text.
#include <string_view>

namespace plat {

enum class MessageKind { Information, Warning, Error };

// caption and text in UTF-8. Blocks until the box is closed.
void ShowMessageBox(std::string_view caption, std::string_view text, MessageKind kind);

// Tests: suppress the graphical box (stderr only).
void SetMessageBoxGraphical(bool enabled);

}  // namespace plat
