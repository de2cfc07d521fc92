// layer_report: how many entities of each kind the user selected, per layer
// group and layer. It only reads: its answer to the host is "no change".
//
//   layer_report [FILE]      (default: JWC_TEMP.TXT in the current folder)
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include <tx58/exchange/jgdata.h>
#include <tx58/platform/file.h>

namespace {

// Names of the kind codes (tx58::EntKind, 1..15) of the file-order list EntNo.
const char* kind_name(int yn) {
  static const char* const kNames[] = {"?",      "line",   "circle", "arc",    "text",
                                       "point",  "marker", "dim",    "block",  "solid2",
                                       "solid3", "solid4", "solidC", "solidE", "solidO",
                                       "solidG"};
  return yn >= 1 && yn <= 15 ? kNames[yn] : kNames[0];
}

// The attribute of an EntNo entry: every record starts with its att.
const tx58::TJwwEntAttr& attr_of(const tx58::TJGdata& jg, const tx58::TJwwEntNo& e) {
  using namespace tx58;
  switch (e.yn) {
    case kKindLine: return jg.EntLine[e.no].att;
    case kKindCircle: return jg.EntCirc[e.no].att;
    case kKindArc: return jg.EntArc[e.no].att;
    case kKindText: return jg.EntText[e.no].att;
    case kKindPnt: return jg.EntPnt[e.no].att;
    case kKindMark: return jg.EntMark[e.no].att;
    case kKindDim: return jg.EntDim[e.no].att;
    case kKindBlk: return jg.EntBlk[e.no].att;
    case kKindSld2: return jg.EntSld2[e.no].att;
    case kKindSld3: return jg.EntSld3[e.no].att;
    case kKindSld4: return jg.EntSld4[e.no].att;
    case kKindSldC: return jg.EntSldC[e.no].att;
    case kKindSldE: return jg.EntSldE[e.no].att;
    case kKindSldO: return jg.EntSldO[e.no].att;
    default: return jg.EntSldG[e.no].att;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::u16string file = argc > 1 ? tx58::path_from_arg(argv[1]) : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "layer_report: cannot read the selection\n");
    return 1;
  }

  // (layer group, layer) -> kind -> count; std::map keeps them sorted.
  std::map<std::pair<int, int>, std::map<std::string, int>> counts;
  for (int i = 0; i < jg.EntN; ++i) {
    const tx58::TJwwEntNo& e = jg.EntNo[i];
    if (e.yn < 1 || e.yn > 15) continue;
    const tx58::TJwwEntAttr& a = attr_of(jg, e);
    ++counts[{a.LGrp, a.Lay}][kind_name(e.yn)];
  }

  std::printf("%d entities selected\n", jg.EntN);
  for (const auto& [layer, kinds] : counts) {
    std::printf("group %X layer %X:", layer.first, layer.second);
    for (const auto& [kind, n] : kinds) std::printf(" %s %d", kind.c_str(), n);
    std::printf("\n");
  }

  // An empty command buffer is saved as "hq": the host changes nothing.
  jg.S_Init();
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "layer_report: cannot write the answer\n");
    return 1;
  }
  return 0;
}
