#pragma once

// The style every page starts from: block elements, headings, lists, links, tables, forms.
extern const char* const defaultStyleSheet;
