// Without libFuzzer a harness replays the inputs it is given (files, or
// every file of a folder) once each, so the ordinary build compiles every
// harness and its tests run the seed corpus under the sanitizers. A harness
// that keeps its host for every run tells what each run did; the inputs are
// then replayed once more in the opposite order, and an input whose outcome
// depends on the runs before it (state one run leaves to the next) fails the
// replay. FUZZ_OUTCOMES=DIR writes both outcomes of such an input there.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// A harness that keeps a host for all its runs lets it go here, so that the
// leak checker of the ordinary build sees only what the runs left behind.
extern "C" __attribute__((weak)) void TorvelaFuzzerTearDown();
extern "C" __attribute__((weak)) void TorvelaFuzzerKeepOutcomes();
extern "C" __attribute__((weak)) const char* TorvelaFuzzerOutcome();

namespace {

std::string run(const std::filesystem::path& input) {
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s cannot be read\n", input.c_str());
    std::exit(1);
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::printf("replaying %s\n", input.filename().c_str());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return TorvelaFuzzerOutcome ? std::string(TorvelaFuzzerOutcome()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p = argv[i];
    if (!std::filesystem::is_directory(p)) {
      inputs.push_back(p);
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(p))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "no input to replay\n");
    return 1;
  }
  const bool twice = TorvelaFuzzerKeepOutcomes && TorvelaFuzzerOutcome;
  if (twice) TorvelaFuzzerKeepOutcomes();
  std::vector<std::string> outcomes;
  for (const std::filesystem::path& input : inputs) outcomes.push_back(run(input));
  int differing = 0;
  for (std::size_t i = inputs.size(); twice && i-- > 0;) {
    const std::string again = run(inputs[i]);
    if (again == outcomes[i]) continue;
    const std::size_t from = static_cast<std::size_t>(
        std::mismatch(again.begin(), again.end(), outcomes[i].begin(), outcomes[i].end()).first - again.begin());
    std::fprintf(stderr, "%s does another thing after the others than before them, from:\n%s\n---- against:\n%s\n",
                 inputs[i].c_str(), outcomes[i].substr(from, 300).c_str(), again.substr(from, 300).c_str());
    ++differing;
    if (const char* dir = std::getenv("FUZZ_OUTCOMES")) {
      std::ofstream(std::filesystem::path(dir) / (inputs[i].filename().string() + ".first")) << outcomes[i];
      std::ofstream(std::filesystem::path(dir) / (inputs[i].filename().string() + ".again")) << again;
    }
  }
  if (TorvelaFuzzerTearDown) TorvelaFuzzerTearDown();
  return differing == 0 ? 0 : 1;
}
