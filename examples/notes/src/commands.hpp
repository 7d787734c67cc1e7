// The commands of Notes, and the table the builder is given.
#pragma once

#include <memory>

#include "sash/plugin.hpp"
#include "sash/task_pool.hpp"

namespace notes {

// save_note {text}: counts the note's words on the task pool, off the
// window's thread, and answers {"words": n, "characters": n} from there.
// checksum <bytes>: answers the bytes of the body's Adler-32 sum, high byte first.
// log_status {text}: writes the page's status line to standard output.
// Returns the table; it keeps the pool alive as long as it is held.
sash::CommandHandler command_table(std::shared_ptr<sash::TaskPool> pool);

}  // namespace notes
