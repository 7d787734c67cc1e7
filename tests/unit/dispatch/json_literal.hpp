// JSON written in a test as text.
#pragma once

#include "sash/call.hpp"

inline sash::Json json(const char* text) { return sash::Json::parse(text); }
