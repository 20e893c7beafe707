// A reference-server data folder of the journey's own that holds only a
// sentence file (English<TAB>Chinese a line), so that online entries carry
// the example sentences the journey needs. Removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ReferenceServer.h"

namespace journey {

// The server's data: the repository's word lists, then a journey's folder.
inline lexora::test::ReferenceServerOptions serverDataWith(const std::string& folder) {
  lexora::test::ReferenceServerOptions options;
  options.data = {std::string(LEXORA_SOURCE_DIR) + "/data/dictionary", folder};
  return options;
}

class SentenceFolder {
public:
  explicit SentenceFolder(const std::vector<std::pair<std::string, std::string>>& pairs) {
    char name[] = "/tmp/lexora-sentences-XXXXXX";
    if (mkdtemp(name)) path_ = name;
    std::ofstream tsv(path_ + "/sentences.tsv");
    for (const auto& [english, chinese] : pairs) tsv << english << '\t' << chinese << '\n';
  }
  ~SentenceFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  SentenceFolder(const SentenceFolder&) = delete;
  SentenceFolder& operator=(const SentenceFolder&) = delete;

  lexora::test::ReferenceServerOptions serverOptions() const { return serverDataWith(path_); }

private:
  std::string path_;
};

}  // namespace journey
