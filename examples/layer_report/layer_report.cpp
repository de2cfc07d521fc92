// layer_report: how many entities of each kind the user selected, per layer
// group and layer. It only reads: its answer to the host is "no change".
//
//   layer_report [FILE]      (default: JWC_TEMP.TXT in the current folder)
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <tx58/exchange/entity_kinds.h>
#include <tx58/platform/args.h>

int main(int argc, char** argv) {
  // Paths from the wide command line on Windows: Japanese names arrive whole.
  const std::vector<std::u16string> args = tx58::program_args(argc, argv);
  const std::u16string file = args.size() > 1 ? args[1] : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "layer_report: cannot read the selection\n");
    return 1;
  }

  // (layer group, layer) -> kind -> count; std::map keeps them sorted.
  std::map<std::pair<int, int>, std::map<std::string, int>> counts;
  tx58::for_each_entity(jg, [&](std::size_t, auto kind, const auto& record) {
    ++counts[{record.att.LGrp, record.att.Lay}][std::string(kind.name())];
  });

  std::printf("%d entities selected\n", jg.EntN);
  for (const auto& [layer, kinds] : counts) {
    std::printf("group %X layer %X:", layer.first, layer.second);
    for (const auto& [kind, n] : kinds) std::printf(" %s %d", kind.c_str(), n);
    std::printf("\n");
  }

  // Nothing written into the command buffer: saved, it is "hq", the host
  // changes nothing.
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "layer_report: cannot write the answer\n");
    return 1;
  }
  return 0;
}
