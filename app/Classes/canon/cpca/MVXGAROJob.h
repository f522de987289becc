#pragma once

#include "GAROLib.h"
#include "CPCAJobData.h"
#include "printers/papersources/MVXMargins.h"
#include "printers/qualities/MVXQualityResolution.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MVXCanonBandSource;
class MVXCanonJobMedia;

// One print job of the GARO library: keeps the job's print setting up to date
// and feeds the library the page image band by band, planar, with the manual
// cut lines drawn in. Everything the library writes leaves through the process
// block, in chunks of 65534 bytes (the last one shorter). Used from one thread.
class MVXGAROJob
{
public:
    // (bytes, byte count, last chunk) -> 0 when taken, any other status to refuse.
    using ProcessBlock = std::function<int32_t(const uint8_t *bytes, uint64_t count, bool last)>;
    // The GARO page name of a CPCA page-size ID, empty when there is none.
    using PageNameLookup = std::function<QString(quint16 cpcaID)>;

    // None when the library instance cannot be made.
    static std::unique_ptr<MVXGAROJob> create(ProcessBlock block, PageNameLookup pageNames = {});
    ~MVXGAROJob();
    MVXGAROJob(const MVXGAROJob &) = delete;
    MVXGAROJob &operator=(const MVXGAROJob &) = delete;

    // Dots per inch, truncated.
    void setResolution(const QSizeF &dpi);
    // A page size with a GARO name is sent by name, any other as "CUSTOM" with the record's size.
    void setPageSize(const tagMDTYPE &pageType);
    // Millimetres; stored in tenths, truncated toward zero.
    void setMargins(const MVXMargins &marginsMm);
    // Slots 0 to 5: input gamma, colour conversion, output gamma, resolution
    // conversion, error diffusion, index data. The job keeps the tables' bytes.
    void setTablesForPrintMediaQualityResolution(const MVXCanonJobMedia &media, const MVXQualityResolution &quality);
    void setSavePaper(bool savePaper);
    bool savePaper() const { return _savePaper; }

    // Library statuses, 0 for success; failures are logged with the call's name.
    int32_t startData();
    int32_t startPage();
    // Pulls the bands of one page from `bands` until it has none left. Cut
    // positions are page points; each one inside a band blacks out its row.
    int32_t sendImageManualCutPositions(MVXCanonBandSource &bands, const QList<double> &cutPositions);
    int32_t endPage();
    int32_t endData();

    const GAROLib_PrintSetting_t_ &printSetting() const { return _printsetting; }
    bool printSettingChanged() const { return _printSettingChanged; }

private:
    explicit MVXGAROJob(ProcessBlock block, PageNameLookup pageNames);
    static int32_t write(void *context, const uint8_t *bytes, uint64_t length, int32_t last);
    static int32_t readRows(void *context, GAROLib_RowBuffer_t_ rowBuffers[GAROLIB_PLANE_SLOTS]);
    void changeIf(bool differs);

    struct Deleter
    {
        void operator()(GAROLib_Handle_t_ *handle) const { GAROLib_Free(handle); }
    };

    // The state of one sendImageManualCutPositions call.
    struct ImageRead
    {
        MVXCanonBandSource *bands = nullptr;
        const QList<double> *cutPositions = nullptr;
        std::array<std::vector<uint8_t>, 3> planes;
    };

    ProcessBlock _block;
    PageNameLookup _pageNames;
    std::unique_ptr<GAROLib_Handle_t_, Deleter> _garo;
    GAROLib_PrintSetting_t_ _printsetting{};
    bool _printSettingChanged = true;
    bool _savePaper = false;
    std::array<GAROLib_ImageProcTable_t_, GAROLIB_TABLE_SLOTS> _table{};
    std::array<QByteArray, GAROLIB_TABLE_SLOTS> _tableData;
    ImageRead *_imageRead = nullptr;
};
