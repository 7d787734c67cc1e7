// Vornaset's application: the framework builder with its plugins and commands.
#pragma once

#include "sash/app.hpp"

namespace vornaset {

// Steps one to three of start-up: the builder (which draws the run's invoke
// key), the link opener, and the command table with greet.
sash::Builder builder(const sash::RandomSource& random = sash::system_random);

}  // namespace vornaset
