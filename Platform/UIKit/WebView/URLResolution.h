#pragma once

#include <string>

// A reference as a page writes it (a link, an image, a style sheet), made absolute against the
// page's address: "a/b.html", "../c.css", "/d", "//host/e", "#part" and full addresses.
std::string resolveURLReference(const std::string& base, const std::string& reference);
// The address without its "#fragment".
std::string withoutFragment(const std::string& url);
