// Notes: a local notes page and a hosted shared board, each in a window.
#include <memory>

#include "commands.hpp"
#include "sash/app.hpp"
#include "sash/generated_context.hpp"
#include "sash/host/gtk.hpp"

int main(int, char**) {
  sash::Builder builder;
  builder.invoke_handler(notes::command_table(std::make_shared<sash::TaskPool>(2)));
  return sash::run(std::move(builder), sash::generated_context, sash::gtk::make_host);
}
