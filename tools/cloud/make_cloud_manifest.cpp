// Makes the cloud sound manifest "manifest.encrypted" from a readable list of
// categories and items: the list is checked against the shape the page reads,
// written as compact JSON, XOR-scrambled with the key and Base64-encoded.
//
// Usage: make_cloud_manifest <library.json> <key> <output file>
// The key must be the page's manifest key (setting "cloud.manifestKey").
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "support/base64.hpp"

namespace {

using Json = nlohmann::json;

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// The page builds its library from these fields; a manifest that breaks them
// would leave the cloud page empty, so it is refused here.
void check_shape(const Json& manifest) {
  require(manifest.is_object() && manifest.contains("categories") && manifest["categories"].is_array(),
          "the manifest needs a \"categories\" list");
  std::set<std::string> ids;
  for (const auto& category : manifest["categories"]) {
    require(category.is_object() && category.value("category", Json()).is_string(),
            "every category needs a text \"category\"");
    require(category.contains("items") && category["items"].is_array(), "every category needs an \"items\" list");
    for (const auto& item : category["items"]) {
      for (const char* key : {"id", "name", "file"})
        require(item.is_object() && item.value(key, Json()).is_string(),
                std::string("every item needs a text \"") + key + "\"");
      require(ids.insert(item["id"].get<std::string>()).second, "duplicate item id " + item["id"].get<std::string>());
    }
  }
}

std::string scramble(const std::string& text, const std::string& key) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_cloud_manifest <library.json> <key> <output file>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    require(in.good(), std::string("cannot read ") + argv[1]);
    const Json manifest = Json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    check_shape(manifest);
    const std::string key = argv[2];
    require(!key.empty(), "the key is empty");

    const std::string scrambled = scramble(manifest.dump(), key);
    const std::string text =
        pellow::support::encode_base64(reinterpret_cast<const std::uint8_t*>(scrambled.data()), scrambled.size());
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    require(out.good(), std::string("cannot write ") + argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "make_cloud_manifest: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
