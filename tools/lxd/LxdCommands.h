// The subcommands of `lxd`. Each returns the process exit code and writes
// its results to standard output and its complaints to standard error.
#pragma once

#include <string>

namespace lexora::lxd {

int runBuild(int argc, char** argv);
int runVerify(int argc, char** argv);
int runInfo(int argc, char** argv);
int runSuggest(int argc, char** argv);
int runEntry(int argc, char** argv);

// Walks a dictionary file with the system's reader: every index record,
// block, headword and entry. Returns true and the number of headwords
// walked, or false and the first structural fault found.
bool verifyDictionary(const std::string& path, long& headwords, std::string& fault);

}  // namespace lexora::lxd
