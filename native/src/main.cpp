// Vornaset: the maker's hosted web application in a window of its own.
#include "allocator.hpp"
#include "lib.hpp"
#include "sash/generated_context.hpp"
#include "sash/host/gtk.hpp"

int main(int, char**) {
  // Arguments are ignored: every setting is compiled in.
  vornaset::keep_large_blocks();
  return sash::run(vornaset::builder(), sash::generated_context, sash::gtk::make_host);
}
