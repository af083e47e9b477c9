// The display backend's side of files dropped from the desktop: it hands over
// each file of a drop, then says the drop is complete (posted at the cursor).
#pragma once

namespace platform {

void HostDropFile(const char* path); // one file of the drop under way (UTF-8)
void HostDropComplete();             // posts the drop's files to the window under the cursor

} // namespace platform
