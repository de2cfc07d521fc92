/*
 * Loads and then extracts through one shared TJGdata, so load_input has to come before
 * run_transformation.
 */
#include "app/transform.h"

namespace tx58 {

bool load_input(TJGdata& jg, const std::u16string& in_path) {
  // The result is held back so that S_Init still runs after a failed read.
  const bool read = jg.OpenTempFile(in_path);
  jg.S_Init();
  return read;
}

GaibuResult run_transformation(TJGdata& jg, const GaibuChoices& c,
                              const std::u16string& out_path, const ProgressFn& progress,
                              FailedSave failed) {
  return run_gaibu_answer_only(jg, c, out_path, progress, failed);
}

}  // namespace tx58
