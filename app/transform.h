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
// failed tells what then happens to the old file at out_path.
GaibuResult run_transformation(TJGdata& jg, const GaibuChoices& c,
                              const std::u16string& out_path, const ProgressFn& progress = {},
                              FailedSave failed = FailedSave::Remove);

struct TransformResult {
  bool input_read = false;  // in_path was there and readable
  int points = 0;           // points written
  bool saved = false;       // the answer reached out_path
};

// Both steps for one file, as the runner does: the answer goes to out_path
// (which may be in_path), also when the input could not be read; a failed
// save leaves the file at out_path as it was.
TransformResult run_transformation(const std::u16string& in_path, const std::u16string& out_path,
                                   const GaibuChoices& c, const ProgressFn& progress = {});

}  // namespace tx58
