#pragma once

namespace tavik {

// Registers the program's compute kernels as the device's default library; once per process.
void installDefaultLibrary();

}
