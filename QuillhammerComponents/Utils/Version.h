#pragma once

// The library's version, exported under these C names so that any loader can read them.
extern "C" {
extern const double QuillhammerComponentsVersionNumber;
extern const unsigned char QuillhammerComponentsVersionString[];
}
