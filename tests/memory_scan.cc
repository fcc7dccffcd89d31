// Looks through the whole memory of a running (or stopped) process for the traces of keys
// and other secrets: a key's hex text, each 16-digit key in it, each key's 64 bits as
// '0'/'1' characters and its 56-character permuted choice 1; another secret (a PIN, a clear
// PIN block) as its text. All in either case of letters, as 8-bit text or UTF-16.
// Of a key's hex text, every 12 digits in a row count too (a fragment that a buffer kept).
// Usage: memory_scan PID SECRET..., each SECRET key=HEX, text=TEXT or keyfile=PATH (the key
//        on the first line of PATH, read as the scan runs: one the program writes itself):
//        a running or stopped process, read as it is.
//        memory_scan --attach-at-exit PID SECRET...: the same for a process that exists already,
//        attached to ("memory_scan: attached" once it is), read as the kernel ends it.
//        memory_scan --at-exit [--pid-file FILE] SECRET... -- PROGRAM ARGUMENT...: runs the
//        program (standard streams as the scan's), traced, and reads its memory at its very
//        end, in the kernel's exit of the process (after its last system call, exit_group, or
//        as a signal ends it), then lets it end; FILE gets the program's process id. Prints
//        "memory_scan: the program ended with status N" or "... by signal N".
// Prints each trace found, with the address and the mapping it is in, and exits 1 if there is
// one; 0 when there is none; 2 when the memory cannot be read (the process is undumpable:
// reading it takes root, or a user namespace that started it).
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "des/bits.h"
#include "des/des.h"

namespace {

struct Needle {
  std::string what;
  std::string bytes;  // lower case; UTF-16 ones with their zero bytes
};

std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

void AddKey(const std::string& key, Texts& texts) {
  texts.push_back({"the key " + key, key});
  for (std::size_t k = 0; k * des::kBlockDigits < key.size(); ++k) {
    const std::string name = "K" + std::to_string(k + 1) + " of " + key;
    const std::string hex = key.substr(k * des::kBlockDigits, des::kBlockDigits);
    char bits[des::kBlockBitsText] = {};
    des::HexToBits(hex.c_str(), bits);
    char prepared[des::kPreparedKeyText] = {};
    des::PermutedChoice1(bits, prepared);
    texts.push_back({name + " as hex", hex});
    texts.push_back({name + "'s bits", bits});
    texts.push_back({name + "'s permuted choice 1", prepared});
  }
}

std::vector<Needle> NeedlesOf(const Texts& texts) {
  std::vector<Needle> needles;
  for (const auto& [what, text] : texts) {
    needles.push_back({what, Lower(text)});
    needles.push_back({what + " in UTF-16", Lower(Utf16(text))});
  }
  return needles;
}

// The 12-digit fragments of the keys' hex texts, each with the key it is of, as the number
// that its 12 digits (lower case) spell.
constexpr std::size_t kFragment = 12;
using Fragments = std::unordered_map<std::uint64_t, std::string>;

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AddFragments(const std::string& key, Fragments& fragments) {
  const std::string lower = Lower(key);
  for (std::size_t at = 0; at + kFragment <= lower.size(); ++at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kFragment; ++i)
      value = value << 4 | static_cast<unsigned>(HexValue(lower[at + i]));
    fragments.emplace(value, "12 digits of the key " + key);
  }
}

// Runs of 12 hex digits in `bytes` (lower case), as 8-bit text (step 1) or UTF-16 (step 2,
// each digit followed by a zero byte), that are fragments: reported with their addresses.
int FindFragments(const char* bytes, std::size_t size, std::size_t limit, unsigned long address,
                  const std::string& where, const Fragments& fragments, std::size_t step) {
  int found = 0;
  std::uint64_t value = 0;
  std::size_t run = 0;
  const std::uint64_t mask = (std::uint64_t{1} << (4 * kFragment)) - 1;
  for (std::size_t at = 0; at + step <= size; at += step) {
    const int digit = HexValue(static_cast<unsigned char>(bytes[at]));
    if (digit < 0 || (step == 2 && bytes[at + 1] != '\0')) {
      run = 0;
      continue;
    }
    value = (value << 4 | static_cast<unsigned>(digit)) & mask;
    if (++run < kFragment) continue;
    const std::size_t start = at - (kFragment - 1) * step;
    if (start >= limit) break;  // the next chunk finds it
    if (const auto hit = fragments.find(value); hit != fragments.end()) {
      std::printf("memory_scan: %s%s at 0x%lx, in %s\n", hit->second.c_str(),
                  step == 2 ? " in UTF-16" : "", address + start, where.c_str());
      ++found;
    }
  }
  return found;
}

struct Region {
  unsigned long start, end;
  std::string name;
};

std::vector<Region> ReadableRegions(const std::string& pid) {
  std::ifstream maps("/proc/" + pid + "/maps");
  std::vector<Region> regions;
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, name;
    fields >> range >> perms >> offset >> device >> inode;
    std::getline(fields >> std::ws, name);
    if (perms[0] != 'r' || name == "[vvar]" || name == "[vsyscall]") continue;
    Region region{std::stoul(range, nullptr, 16),
                  std::stoul(range.substr(range.find('-') + 1), nullptr, 16), name};
    regions.push_back(region);
  }
  return regions;
}

// The files whose first line is a key that the program writes itself (a generated key or
// its components), read when the scan runs: by then the program has written them.
std::vector<std::string> g_keyFiles;

// The traces of the secrets in the memory of process `pid`; -1 when none of it can be read.
int ScanFor(const std::string& pid, const std::vector<Needle>& needles, const Fragments& fragments);

int Scan(const std::string& pid, const std::vector<Needle>& given, const Fragments& known) {
  if (g_keyFiles.empty()) return ScanFor(pid, given, known);
  Texts texts;
  Fragments fragments = known;
  for (const std::string& path : g_keyFiles) {
    std::ifstream file(path);
    std::string key;
    std::getline(file, key);
    if (!key.empty() && key.back() == '\r') key.pop_back();
    if (key.empty()) {
      std::fprintf(stderr, "memory_scan: no key in %s\n", path.c_str());
      return -1;
    }
    AddKey(key, texts);
    AddFragments(key, fragments);
  }
  std::vector<Needle> needles = given;
  for (Needle& needle : NeedlesOf(texts)) needles.push_back(std::move(needle));
  return ScanFor(pid, needles, fragments);
}

int ScanFor(const std::string& pid, const std::vector<Needle>& needles,
            const Fragments& fragments) {
  const int mem = open(("/proc/" + pid + "/mem").c_str(), O_RDONLY);
  const std::vector<Region> regions = ReadableRegions(pid);
  if (mem < 0 || regions.empty()) {
    std::perror("memory_scan: the process's memory");
    if (mem >= 0) close(mem);
    return -1;
  }
  std::size_t longest = kFragment * 2;
  for (const Needle& needle : needles) longest = std::max(longest, needle.bytes.size());

  // Each region in chunks that overlap by a needle's length, so that no trace is missed at
  // a chunk's edge, and none is counted twice.
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char> chunk(kChunk + longest);
  int traces = 0;
  std::size_t scanned = 0, unreadable = 0;
  for (const Region& region : regions) {
    const std::string where = region.name.empty() ? "anonymous memory" : region.name;
    for (unsigned long at = region.start; at < region.end; at += kChunk) {
      const std::size_t want = std::min<unsigned long>(kChunk + longest, region.end - at);
      const ssize_t got = pread(mem, chunk.data(), want, static_cast<off_t>(at));
      if (got <= 0) {
        unreadable += want;
        break;  // a region the kernel refuses to read (a guard page, a device's mapping)
      }
      scanned += std::min<std::size_t>(got, kChunk);
      std::transform(chunk.begin(), chunk.begin() + got, chunk.begin(),
                     [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
      const auto end = chunk.begin() + got;
      for (const Needle& needle : needles) {
        const std::boyer_moore_horspool_searcher searcher(needle.bytes.begin(), needle.bytes.end());
        for (auto hit = std::search(chunk.begin(), end, searcher); hit != end;
             hit = std::search(hit + 1, end, searcher)) {
          const std::size_t offset = hit - chunk.begin();
          if (offset >= kChunk) break;  // the next chunk finds it
          std::printf("memory_scan: %s at 0x%lx, in %s\n", needle.what.c_str(), at + offset,
                      where.c_str());
          ++traces;
        }
      }
      if (!fragments.empty()) {
        for (std::size_t step : {1, 2}) {
          for (std::size_t first = 0; first < step; ++first)
            traces += FindFragments(chunk.data() + first, static_cast<std::size_t>(got) - first,
                                    kChunk - first, at + first, where, fragments, step);
        }
      }
    }
  }
  close(mem);
  if (scanned == 0) {
    std::fprintf(stderr, "memory_scan: no memory of process %s could be read\n", pid.c_str());
    return -1;
  }
  std::printf("memory_scan: %d trace(s) of the secrets in %zu KiB of memory (%zu KiB unreadable)\n",
              traces, scanned / 1024, unreadable / 1024);
  return traces;
}

// Follows the traced process `pid` to its end, handing its own signals on, and scans it as
// the kernel ends it: the traces, or -1. `fromExec`: the first stop is the exec of a program
// started traced, at which the options are set; and the end is said ("the program ended
// with status N" or "... by signal N").
int ScanAsItEnds(pid_t pid, bool fromExec, const std::vector<Needle>& needles,
                 const Fragments& fragments) {
  int traces = -1, status = 0;
  bool started = !fromExec;
  while (waitpid(pid, &status, __WALL) == pid) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (fromExec && WIFEXITED(status))
        std::printf("memory_scan: the program ended with status %d\n", WEXITSTATUS(status));
      if (fromExec && WIFSIGNALED(status))
        std::printf("memory_scan: the program ended by signal %d\n", WTERMSIG(status));
      break;
    }
    if (!WIFSTOPPED(status)) continue;
    int pass = 0;
    if (!started) {
      // Stopped by its exec: from here on, stopped once more as it ends.
      started = true;
      ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::fflush(stdout);
      traces = Scan(std::to_string(pid), needles, fragments);
    } else if (status >> 16 == 0) {
      pass = WSTOPSIG(status);  // a signal of its own, handed on as it came
    }
    // Any other event (another exec: a script that runs the program, Wine's loader): on.
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
  }
  return traces;
}

// Attaches to the process `pid`, one of the caller's (a Windows program that has stopped
// itself before Wine's loader starts, which the scan follows through the loader's execs),
// and scans it as it ends.
int ScanAtExitOf(pid_t pid, const std::vector<Needle>& needles, const Fragments& fragments) {
  if (ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) != 0) {
    std::perror("memory_scan: attaching to the process");
    return -1;
  }
  std::printf("memory_scan: attached\n");
  std::fflush(stdout);
  return ScanAsItEnds(pid, false, needles, fragments);
}

// Runs `program` traced and scans it as the kernel ends it.
int ScanAtExit(char** program, const char* pidFile, const std::vector<Needle>& needles,
               const Fragments& fragments) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Every signal at its default, as a program started from a terminal has them: a shell
    // starts a background job with SIGINT and SIGQUIT ignored.
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(program[0], program);
    std::perror("memory_scan: the program");
    _exit(127);
  }
  if (pidFile != nullptr) {
    if (FILE* file = std::fopen(pidFile, "w")) {
      std::fprintf(file, "%d\n", static_cast<int>(child));
      std::fclose(file);
    }
  }
  return ScanAsItEnds(child, true, needles, fragments);
}

}  // namespace

int main(int argc, char** argv) {
  bool atExit = false;
  const char* pidFile = nullptr;
  char** program = nullptr;
  Texts texts;
  Fragments fragments;
  std::string pid;
  int i = 1;
  bool attach = false;
  if (i + 1 < argc && std::string(argv[i]) == "--attach-at-exit") {
    attach = true;
    pid = argv[i + 1];
    i += 2;
  } else if (i < argc && std::string(argv[i]) == "--at-exit") {
    atExit = true;
    ++i;
    if (i + 1 < argc && std::string(argv[i]) == "--pid-file") {
      pidFile = argv[i + 1];
      i += 2;
    }
  } else if (i < argc) {
    pid = argv[i++];
  }
  bool fit = atExit || !pid.empty();
  for (; i < argc; ++i) {
    const std::string secret = argv[i];
    if (atExit && secret == "--") {
      program = argv + i + 1;
      break;
    }
    if (secret.starts_with("key=")) {
      AddKey(secret.substr(4), texts);
      AddFragments(secret.substr(4), fragments);
    } else if (secret.starts_with("text=")) {
      texts.push_back({"the secret " + secret.substr(5), secret.substr(5)});
    } else if (secret.starts_with("keyfile=")) {
      g_keyFiles.push_back(secret.substr(8));
    } else {
      fit = false;
    }
  }
  if (!fit || (texts.empty() && g_keyFiles.empty()) ||
      (atExit && (program == nullptr || program[0] == nullptr))) {
    std::fprintf(
        stderr,
        "usage: memory_scan PID SECRET..., or memory_scan --at-exit [--pid-file FILE] "
        "SECRET... -- PROGRAM ARGUMENT...; each SECRET key=HEX, text=TEXT or keyfile=PATH\n");
    return 2;
  }
  const std::vector<Needle> needles = NeedlesOf(texts);
  const int traces = atExit   ? ScanAtExit(program, pidFile, needles, fragments)
                     : attach ? ScanAtExitOf(std::stoi(pid), needles, fragments)
                              : Scan(pid, needles, fragments);
  if (traces < 0) return 2;
  return traces == 0 ? 0 : 1;
}
