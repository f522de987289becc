/*
 * Serialises one medium into a flat byte record. The head, strings and padding are appended in
 * order through a ByteWriter; each optimize block is then added as zeroed space and filled by
 * offset, so bytes that are not written stay zero. Slot and halftone fields are built in small
 * writers of their own and copied into that space, which must exist before the helpers run.
 */
#include "MediumWriter.h"

#include "ByteWriter.h"

namespace quillon::fixture {

namespace {

void writeSlot(std::vector<uint8_t> &b, size_t at, const ResolutionSlot &slot)
{
    ByteWriter w;
    for (uint16_t v : slot.params)
        w.u16(v);
    w.u16(slot.hint).u16(slot.compression).u16(slot.resolutionConvTable).u16(slot.edTable).u16(slot.ditherTable);
    for (uint32_t v : slot.hints)
        w.u32(v);
    // The slot's first 8 bytes are left alone, which keeps room for the resolution bits. std::copy
    // does not grow b.
    std::copy(w.data().begin(), w.data().end(), b.begin() + at + 8);
}

void writeHalftone(std::vector<uint8_t> &b, size_t at, const HalftoneRecord &h)
{
    ByteWriter w;
    w.u16(h.halftones).u16(0).u16(h.inputIcc).u16(h.outputIcc).u16(h.csc1Table).u16(h.csc2Table);
    w.u16(h.colours1).u16(h.colours2).u16(h.outputGammaTable).u16(h.indexTable).u16(h.headRankTable);
    std::copy(w.data().begin(), w.data().end(), b.begin() + at + 4);
}

void put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> MediumWriter::record(const Medium &m)
{
    ByteWriter head;
    head.u16(m.number).u8(m.hide).u8(m.cpcaType).u16(m.mediaNumber).u32(m.hint).u32(0);
    head.u16(m.defaultPaperSource).u16(m.paperSources).u16(m.defaultFinisher).u16(m.finishers);
    head.u16(m.defaultGamma).u16(m.photoGrayTable).u32(m.inkSystem).u16(m.baseMedium);
    head.u16(static_cast<uint16_t>(m.optimizeBlocks.size()));
    head.u32(m.optimizeModes).u32(m.defaultOptimizeModes).u32(m.currentOptimizeMode);
    for (const std::string &s : m.strings)
        head.text(s, 64);
    // 46 + 20 * 64 + 16 = 1342, where the optimize blocks begin.
    head.zeros(16);

    std::vector<uint8_t> b = head.take();
    for (const OptimizeBlock &o : m.optimizeBlocks) {
        // An offset and not a pointer, since each resize may move the buffer.
        const size_t at = b.size();
        b.resize(at + kOptimizeBlockSize, 0);
        put32(b, at + 4, o.identifier);
        put32(b, at + 8, o.hint);
        put16(b, at + 12, o.printModes);
        for (size_t i = 0; i < 3; ++i) {
            put16(b, at + 14 + 2 * i, o.defaultParams[i]);
            put16(b, at + 22 + 12 * i, o.hsTables[i]);
        }
        for (size_t mode = 0; mode < 3; ++mode) {
            // The third mode starts at 68 + 1380 = 1448 and ends at 2138, exactly the block size.
            const size_t block = at + 68 + 690 * mode;
            const PrintModeBlock &p = o.modes[mode];
            for (size_t r = 0; r < 4; ++r) {
                writeSlot(b, block + 60 * r, p.slots[r]);
                writeHalftone(b, block + 306 + 96 * r, p.halftones[r]);
            }
            // The resolution bits share the first slot's leading bytes.
            put16(b, block + 4, p.resolutions);
        }
    }
    return b;
}

} // namespace quillon::fixture
