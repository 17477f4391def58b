// Reads every #include "folder/file" under a source tree and fails when a folder includes from a
// folder above its own layer, from a folder the layer table does not know, or when two folders
// include each other both ways. Run by CTest over src/; the layer table is the one place that
// says which folder stands where.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Lowest first. A folder may include from its own layer and from any layer below it.
const std::map<std::string, int> kLayers = {
    {"platform", 0}, {"config", 0}, // config: the generated settings of the installation
    {"qr", 1},       {"report", 1},   {"archive", 2},   {"ledger", 2}, {"server", 2},
    {"register", 3}, {"transfer", 3}, {"views", 3},     {"labels", 3}, {"checks", 3},
    {"access", 3},   {"backup", 3},   {"stocktake", 3}, {"app", 4},    {"cli", 5},
};

std::optional<int> LayerOf(const std::string& folder)
{
    const auto it = kLayers.find(folder);
    if (it == kLayers.end())
        return std::nullopt;
    return it->second;
}

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

int CheckLayers(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "%s: not a folder\n", argv[1]);
        return 2;
    }
    const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+)/[^"]+")re");
    int faults = 0;
    std::set<std::pair<std::string, std::string>> edges; // (includer folder, included folder)
    std::map<std::pair<std::string, std::string>, std::string> firstSeen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !IsSource(entry.path()))
            continue;
        const fs::path relative = fs::relative(entry.path(), root);
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end())
            continue; // a file directly under the root belongs to no folder
        const std::string folder = relative.begin()->string();
        const std::optional<int> own = LayerOf(folder);
        if (!own) {
            std::printf("%s: the folder %s has no layer\n", relative.string().c_str(), folder.c_str());
            ++faults;
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const std::string target = match[1].str();
            const std::string where = relative.string() + ":" + std::to_string(number);
            const std::optional<int> layer = LayerOf(target);
            if (!layer) {
                std::printf("%s: includes from %s, a folder with no layer\n", where.c_str(), target.c_str());
                ++faults;
            } else if (*layer > *own) {
                std::printf("%s: %s (layer %d) includes upwards from %s (layer %d)\n", where.c_str(), folder.c_str(),
                            *own, target.c_str(), *layer);
                ++faults;
            }
            if (target != folder) {
                edges.insert({folder, target});
                firstSeen.emplace(std::pair{folder, target}, where);
            }
        }
    }
    for (const auto& [from, to] : edges) {
        if (from < to && edges.count({to, from})) {
            std::printf("%s and %s include each other (%s, %s)\n", from.c_str(), to.c_str(),
                        firstSeen[{from, to}].c_str(), firstSeen[{to, from}].c_str());
            ++faults;
        }
    }
    if (faults > 0)
        std::printf("%d include(s) against the layer order\n", faults);
    return faults == 0 ? 0 : 1;
}

} // namespace

// A folder that cannot be read (the tree changing under the walk, a permission) ends the check
// with its reason rather than an abort.
int main(int argc, char** argv)
{
    try {
        return CheckLayers(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
