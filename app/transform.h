// The transformation as the dialog's OK runs it, without a window: read the
// host's exchange file, extract the end points, write the answer.
#pragma once

#include <string>

#include "endpoints/extract.h"
#include "exchange/jgdata.h"

namespace tx58 {

// Reads in_path into a fresh jg and resets the writer, as the dialog does when
// it is shown. False when the file is missing or unreadable; jg then holds no
// entity and the answer would be written in the ANSI code page.
bool load_input(TJGdata& jg, const std::u16string& in_path);

// The dialog's OK on a loaded jg: the extraction with choices c, its answer
// written over out_path. saved is false when the answer could not be written;
// failed tells what then happens to the old file at out_path. jg's command
// buffer is not kept (run_gaibu_answer_only): jg is done with after this.
GaibuResult run_transformation(TJGdata& jg, const GaibuChoices& c,
                              const std::u16string& out_path, const ProgressFn& progress = {},
                              FailedSave failed = FailedSave::Remove);

}  // namespace tx58
