#pragma once
// The connection to the windowing system, watched for its loss (X11: the server went away).
// Inside the window area only; the rest of the program asks plat::DisplayLost (window.h).

namespace plat {

// Takes over the loss of the connection that the SDL window is on, once per connection.
void WatchDisplayOf(void* sdlWindow);

}  // namespace plat
