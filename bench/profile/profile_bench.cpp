// The settings read of a saver's start: the eight keys of one section read
// one by one with GetPrivateProfileInt, as the shell reads them, from a
// settings file of 1 MB in 1,000 sections, for the first, a middle and the
// last section, each round from a file not read before. The file was
// written an hour before, as a real settings file was; "Fresh" reads one
// written just now, which may not be kept between two reads.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "winapi.h"

namespace {

constexpr int kSections = 1000;
constexpr size_t kFileBytes = 1 << 20;
const char* const kKeys[] = {"Nodes", "Density", "Type", "Delay",
                             "Effect", "Tweak", "PWProtected", "Shifted"};

class SettingsFile {
 public:
  explicit SettingsFile(bool old) {
    char pattern[] = "/tmp/profile_bench_XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "";
    path_ = dir_ + "/control.ini";
    // Each section: the eight settings and presets up to its share of the
    // file.
    const size_t perSection = kFileBytes / kSections;
    std::string text;
    for (int s = 0; s < kSections; ++s) {
      const size_t start = text.size();
      text += "[Screen Saver.Effect" + std::to_string(s) + "]\n";
      for (const char* key : kKeys) text += std::string(key) + "=" + std::to_string(s % 7) + "\n";
      for (int p = 0; text.size() - start < perSection - 48; ++p)
        text += "SAVED_" + std::to_string(p) + "=Preset ..... [4,27,2,1,20,0,3]\n";
    }
    if (FILE* f = std::fopen(path_.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    if (old) {
      timeval times[2];
      gettimeofday(&times[0], nullptr);
      times[0].tv_sec -= 3600;
      times[1] = times[0];
      utimes(path_.c_str(), times);
    }
  }
  ~SettingsFile() {
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  const char* path() const { return path_.c_str(); }

 private:
  std::string dir_;
  std::string path_;
};

void ReadSection(benchmark::State& state, bool old) {
  const SettingsFile file(old);
  const std::string section = "Screen Saver.Effect" + std::to_string(state.range(0));
  for (auto _ : state) {
    // Each saver's start reads the file anew: nothing kept from the last
    // round (the platform's flush).
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
    UINT sum = 0;
    for (const char* key : kKeys) sum += GetPrivateProfileInt(section.c_str(), key, 0, file.path());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SettingsRead(benchmark::State& state) { ReadSection(state, true); }
void BM_SettingsReadFresh(benchmark::State& state) { ReadSection(state, false); }

BENCHMARK(BM_SettingsRead)->Arg(0)->Arg(500)->Arg(999)->ArgName("section")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsReadFresh)->Arg(999)->ArgName("section")->Unit(benchmark::kMicrosecond);

}  // namespace
