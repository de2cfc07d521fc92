/*
 * Runs reading, extraction and saving on one TJGdata, which load_input has to fill and reset
 * before the extraction uses it.
 */
#include "app/transform.h"

namespace tx58 {

bool load_input(TJGdata& jg, const std::u16string& in_path) {
  const bool read = jg.OpenTempFile(in_path);
  // Not skipped after a failed read, because the path-based overload below still writes an answer
  // then.
  jg.S_Init();
  return read;
}

GaibuResult run_transformation(TJGdata& jg, const GaibuChoices& c,
                              const std::u16string& out_path, const ProgressFn& progress,
                              FailedSave failed) {
  return RunGaibuProc(jg, c, out_path, progress, failed);
}

TransformResult run_transformation(const std::u16string& in_path, const std::u16string& out_path,
                                   const GaibuChoices& c, const ProgressFn& progress) {
  TransformResult r;
  TJGdata jg;
  r.input_read = load_input(jg, in_path);
  // Keep replaces the default Remove: with out_path equal to in_path, a failed save would
  // otherwise cost the input file.
  const GaibuResult g = run_transformation(jg, c, out_path, progress, FailedSave::Keep);
  r.points = g.points;
  r.saved = g.saved;
  return r;
}

}  // namespace tx58
