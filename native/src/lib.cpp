/*
 * Assembles the application's builder from the caller's random source, the link opener and the
 * greet command table.
 */
#include "lib.hpp"

#include "greet.hpp"
#include "sash/opener/plugin.hpp"

namespace vornaset {

sash::Builder builder(const sash::RandomSource& random) {
  sash::Builder builder(random);
  builder.plugin(sash::opener::make_plugin());
  builder.invoke_handler(command_table);
  return builder;
}

}  // namespace vornaset
