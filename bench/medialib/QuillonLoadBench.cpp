// What a Canon printer model costs when it loads: the handle block made from the standard
// model folder, then the queries the printer classes make (capabilities, page sizes, user sizes,
// margins, roll widths, the media list with names, paper sources, finishers, qualities and
// resolutions).
//
// Reference from the same run: reading every file of the model folder into memory, what any
// loading must do at least ("ref_us"); "ratio_vs_reading" is a handle's (or a whole load's) time
// over it.
#include "quillon/quillon.h"

#include "StandardModelFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The standard folder, written once into a temporary folder that goes when the program ends.
class StandardFolder
{
public:
    StandardFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        _path = pattern;
        quillon::fixture::writeStandardModelFolder(_path);
    }
    ~StandardFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::string &path() const { return _path; }

private:
    std::string _path;
};

const std::string &standardFolder()
{
    static const StandardFolder folder;
    return folder.path();
}

std::vector<uint8_t> createBlock(const char *model)
{
    uint32_t size = 0;
    QLN_Create(model, standardFolder().c_str(), nullptr, &size, 0, nullptr, nullptr);
    std::vector<uint8_t> block(size);
    auto *handle = reinterpret_cast<DEF_QLN_HANDLE *>(block.data());
    if (QLN_Create(model, standardFolder().c_str(), handle, &size, 0, nullptr, nullptr) != QLN_OK)
        std::abort();
    uint16_t count = 0;
    QLN_DBFilterOptimizeMode(handle, 1, 4, &count);
    QLN_Init(handle);
    return block;
}

template<typename Query>
std::vector<uint16_t> wordList(Query query, DEF_QLN_HANDLE *handle)
{
    uint32_t size = 0;
    query(handle, nullptr, &size);
    std::vector<uint16_t> list(size / 2);
    query(handle, list.data(), &size);
    return list;
}

// The queries of the printer model, its paper sources and its media; returns the number of
// calls made.
int loadModel(DEF_QLN_HANDLE *handle)
{
    int calls = 0;
    for (uint16_t capability : {1, 2, 11, 12, 32, 33, 41, 51, 52, 53, 54, 55, 56, 57, 58, 59}) {
        uint32_t value = 0;
        uint32_t size = sizeof value;
        QLN_DeviceCapabilities(handle, capability, &value, &size);
        ++calls;
    }
    const std::vector<uint16_t> ids = wordList(QLN_MediaSizeID, handle);
    for (size_t i = 1; i < ids.size(); ++i) {
        uint32_t record[4];
        QLN_MediaSize(handle, ids[i], record);
        ++calls;
    }
    for (uint16_t source : {2, 4, 512, 1024}) {
        uint32_t minSize[2], maxSize[2];
        uint16_t margins[4];
        QLN_MediaSizeUser(handle, source, minSize, maxSize);
        QLN_Size_Margin(handle, source, margins);
        calls += 2;
        if (source >= 512) {
            wordList(QLN_Size_SupportedRollWidth, handle);
            wordList(QLN_Size_SupportedRollWidthBorderless, handle);
            QLN_Size_MarginBorderless(handle, source, margins);
            calls += 5;
        }
    }

    uint16_t count = 0;
    QLN_MediaCount(handle, 1, &count);
    for (uint16_t index = 1; index <= count; ++index) {
        DEF_QLN_MEDIAID id;
        QLN_MediaID(handle, 1, index, &id);
        uint32_t options = 0, flag = 0, length = 0;
        uint16_t bits = 0, modes = 0;
        QLN_MediaOption(handle, 1, &id, &options);
        QLN_PaperSource(handle, 1, &id, 1, &bits);
        QLN_PaperSource(handle, 1, &id, 0, &bits);
        QLN_Finisher(handle, 1, &id, 1, &bits);
        QLN_Finisher(handle, 1, &id, 0, &bits);
        QLN_SupportedPrintQuality(handle, 1, &id, &modes);
        QLN_MediaMargin(handle, 1, &id, &flag);
        calls += 8;
        for (const char *language : {"JA", "EN"}) {
            std::string name;
            if (QLN_MediaString(handle, 1, &id, language, nullptr, &length) == QLN_OK && length > 0) {
                name.resize(length);
                QLN_MediaString(handle, 1, &id, language, name.data(), &length);
            }
            calls += 2;
        }
        for (uint16_t mode : {1, 2, 4}) {
            if (!(modes & mode))
                continue;
            uint16_t resolutions = 0;
            QLN_SupportedResolution(handle, 1, &id, mode, &resolutions);
            ++calls;
            for (uint16_t resolution : {1, 2, 4, 8}) {
                if (!(resolutions & resolution))
                    continue;
                const QLN_QUALITY quality{mode, resolution};
                uint16_t params[4];
                QLN_SupportedResoParam(handle, 1, &id, &quality, params);
                QLN_ResolutionOption(handle, 1, &id, &quality, &bits);
                calls += 2;
            }
        }
    }
    return calls;
}

// Seconds to read every file under the standard folder, averaged over a few tenths of a second.
double readFolderSeconds()
{
    std::vector<char> bytes;
    int rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(standardFolder())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(bytes.data());
        }
        ++rounds;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 0.2);
    return elapsed.count() / rounds;
}

// Times the loop of `state` and prints it beside reading the folder's files.
template<typename Work>
void timeAgainstReading(benchmark::State &state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perIteration = elapsed.count() / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double reference = readFolderSeconds();
    state.counters["ref_us"] = reference * 1e6;
    if (reference > 0)
        state.counters["ratio_vs_reading"] = perIteration / reference;
}

void BM_CreateHandle(benchmark::State &state)
{
    timeAgainstReading(state, [] { benchmark::DoNotOptimize(createBlock(quillon::fixture::standard::kModel6400)); });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateHandle);

void BM_LoadQueries(benchmark::State &state)
{
    std::vector<uint8_t> block = createBlock(quillon::fixture::standard::kModel6400);
    int calls = 0;
    for (auto _ : state)
        calls += loadModel(reinterpret_cast<DEF_QLN_HANDLE *>(block.data()));
    state.SetItemsProcessed(calls);
    state.counters["calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadQueries);

void BM_LoadModel(benchmark::State &state)
{
    timeAgainstReading(state, [] {
        std::vector<uint8_t> block = createBlock(quillon::fixture::standard::kModel6400);
        benchmark::DoNotOptimize(loadModel(reinterpret_cast<DEF_QLN_HANDLE *>(block.data())));
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadModel);

} // namespace
