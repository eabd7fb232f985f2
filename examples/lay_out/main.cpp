// The example host: loads the library, runs one algorithm on a diagram file, and writes the result and its picture.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>

#include "bad_input.h"
#include "component/categories.h"
#include "component/registry.h"
#include "diagram_file.h"
#include "host/diagram/layer.h"
#include "host/host_classes.h"
#include "host/loaded_module.h"
#include "host/services/error_service.h"
#include "picture.h"
#include "settings.h"
#include "tevrin/class_ids.h"

namespace tevrin::example {
namespace {

namespace fs = std::filesystem;

// kRunFailed means that the algorithm itself returned a failure. Whatever is thrown, before or
// after the run, ends as kBadInput in main.
enum ExitCode { kSuccess = 0, kRunFailed = 1, kBadInput = 2 };

constexpr std::string_view kClassPrefix = "TevrinAlgo";

// The module lies beside the platform runtime, which this program links.
fs::path ModuleFile() {
  // dladdr finds the file that holds a function of the runtime. If it finds none, the zeroed
  // struct leaves the name null, and the result is the bare file name without a directory.
  Dl_info runtime{};
  dladdr(reinterpret_cast<void*>(&ClassesOfCategory), &runtime);
  return fs::path(runtime.dli_fname ? runtime.dli_fname : "").replace_filename("libTevrinAlgorithms.so");
}

// The library tells its classes by registering them, under ProgIDs such as vexoTevrin.TevrinAlgoGrid.1.
std::string ListAlgorithms(const host::LoadedModule& module) {
  module.Register();
  std::set<std::string> names;
  for (const GUID& classId : ClassesOfCategory(LayoutAlgorithmCategory)) {
    std::u16string progId;
    if (Failed(ProgIDFromCLSID(classId, progId))) continue;
    // Cuts off the version after the last dot, then all up to the first dot and the prefix:
    // vexoTevrin.TevrinAlgoGrid.1 becomes vexoTevrin.TevrinAlgoGrid and then Grid.
    names.insert(Narrow(progId.substr(0, progId.rfind(u'.')).substr(progId.find(u'.') + 1 + kClassPrefix.size())));
  }
  std::string list = "The algorithms are:";
  for (const std::string& name : names) list += "\n  " + name;
  return list;
}

// Both files or neither, and neither one half written.
void WriteResults(const fs::path& result, const DiagramFile& file) {
  if (!result.has_filename()) throw BadInput("bad file \"" + result.string() + "\": the result needs a file name");
  const fs::path picture = fs::path(result).replace_extension(".svg");
  // Holds for a result that ends in .svg itself, where the picture would overwrite it.
  if (picture == result) throw BadInput("bad file " + result.string() + ": that is the name of its picture");
  const std::pair<fs::path, std::string> outputs[] = {{result, file.ToText()}, {picture, DrawPicture(*file.Diagram())}};
  const auto draftOf = [](fs::path path) { return path += ".draft"; };
  std::error_code ignored;
  for (const auto& [path, text] : outputs) {
    // A directory or a device is refused here, since the rename below is meant to replace plain
    // files only.
    const bool isReplaceable = fs::is_regular_file(path, ignored) || !fs::exists(path, ignored);
    // The flush belongs to the test: without it, a full disk might show only when the stream
    // closes, where nobody looks.
    if (isReplaceable && std::ofstream(draftOf(path)) << text << std::flush) continue;
    for (const auto& output : outputs) fs::remove(draftOf(output.first), ignored);
    throw BadInput("bad file " + path.string() + ": it cannot be written");
  }
  // Reached only when both drafts are complete, so a failed write leaves earlier results as they
  // were.
  for (const auto& output : outputs) fs::rename(draftOf(output.first), output.first);
}

ExitCode LayOut(std::span<const std::string_view> arguments) {
  host::RegisterHostClasses();
  // Declared before the algorithm, so that it is destroyed after it, and the library's code
  // outlasts its object. It is also loaded before the arguments are counted, because the usage
  // text lists the algorithms.
  const host::LoadedModule module(ModuleFile());
  if (arguments.size() < 3) {
    throw BadInput("usage: lay-out DIAGRAM.geojson RESULT.geojson ALGORITHM [\"Name=value\" ...]\n" +
                   ListAlgorithms(module));
  }
  const std::string name(arguments[2]);
  const auto algorithm = module.Create<ITevrinAlgorithm>(ClassIdOf(std::string(kClassPrefix) + name));
  if (!algorithm) throw BadInput("unknown algorithm \"" + name + "\". " + ListAlgorithms(module));
  ApplySettings(*algorithm, arguments.subspan(3));
  const DiagramFile file(arguments[0]);
  const auto layer = MakeObject<host::Layer>(file.Diagram());

  const auto start = std::chrono::steady_clock::now();
  const HRESULT status = algorithm->RunLayout(layer.Get(), nullptr);
  const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;
  std::printf("%s: 0x%08X in %.3f ms\n", name.c_str(), static_cast<uint32_t>(status), time.count());

  // Only failure codes stop here, and then no file is written. Another success code, such as
  // S_FALSE, still gets its results.
  if (Failed(status)) {
    std::fprintf(stderr, "lay-out: %s\n", host::DescribeStatus(status).c_str());
    return kRunFailed;
  }
  WriteResults(arguments[1], file);
  return kSuccess;
}

}  // namespace
}  // namespace tevrin::example

int main(int argc, char** argv) {
  try {
    // The temporary vector lives until LayOut returns, so the span over it stays valid throughout.
    return tevrin::example::LayOut(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lay-out: %s\n", error.what());
    return tevrin::example::kBadInput;
  }
}
