#include "printing/epson/MVXEpsonBandGate.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

constexpr int bandRows = 64;
constexpr int rowBytes = 8;

// The rows of one band, every byte 0xAA.
QByteArray band()
{
    return QByteArray(bandRows * rowBytes, char(0xAA));
}

// The rows of `bits` that are all zero.
QList<int> zeroRows(const QByteArray &bits)
{
    QList<int> rows;
    for (int row = 0; row < bits.size() / rowBytes; ++row) {
        if (bits.mid(row * rowBytes, rowBytes) == QByteArray(rowBytes, '\0'))
            rows.append(row);
    }
    return rows;
}

struct Sent
{
    int page;
    int top;
    QList<int> zeroRows;
    bool operator==(const Sent &) const = default;
};

void PrintTo(const Sent &s, std::ostream *os)
{
    *os << "page " << s.page << " band at " << s.top << " zero rows " << s.zeroRows.size();
}

} // namespace

TEST(MVXEpsonBandGate, ManualCutsLandOnTheirRowsOnEveryPage)
{
    // Two roll pages of 300 rows with a manual cut 100 rows and 250 rows down
    // each; the printable limit is 280 rows, so the last band of a page is held back.
    MVXEpsonBandGate gate;
    QList<Sent> sent;
    for (int page = 0; page < 2; ++page) {
        gate.startPage();
        for (int top = 0; top < 300; top += bandRows) {
            QByteArray bits = band();
            const int rows = std::min(bandRows, 300 - top);
            if (gate.takeBand(QRectF(0, top, 100, rows), 280, reinterpret_cast<std::uint8_t *>(bits.data()),
                              rowBytes, rows, {100.0, 250.0}))
                sent.append({page, top, zeroRows(bits)});
        }
    }
    const QList<Sent> expected{{0, 0, {}}, {0, 64, {36}}, {0, 128, {}}, {0, 192, {58}},
                               {1, 0, {}}, {1, 64, {36}}, {1, 128, {}}, {1, 192, {58}}};
    EXPECT_EQ(sent, expected);
}

TEST(MVXEpsonBandGate, BandsBelowTheLimitAreHeldBackButStillMoveTheRunningRectangle)
{
    MVXEpsonBandGate gate;
    gate.startPage();
    QByteArray first = band();
    QByteArray held = band();
    QByteArray after = band();
    const auto bits = [](QByteArray &b) { return reinterpret_cast<std::uint8_t *>(b.data()); };
    EXPECT_TRUE(gate.takeBand(QRectF(0, 0, 100, 64), 100, bits(first), rowBytes, 64, {}));
    EXPECT_FALSE(gate.takeBand(QRectF(0, 64, 100, 64), 100, bits(held), rowBytes, 64, {70.0}));
    EXPECT_EQ(held, band()) << "a band not sent is left alone";
    // With a limit that lets it through, a cut at row 130 falls on the third band's row 2.
    EXPECT_TRUE(gate.takeBand(QRectF(0, 128, 100, 64), 1000, bits(after), rowBytes, 64, {130.0}));
    EXPECT_EQ(zeroRows(after), QList<int>{2});
}
