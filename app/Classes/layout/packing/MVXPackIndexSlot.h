#pragma once

#include <QtGlobal>

// A slot of an open-addressing index of the pack trials (their states, their
// records): the number of what it holds beside the upper half of its hash,
// whose lower bits pick the slot, so that a probe looks at what a slot holds
// only where the hashes agree.
struct MVXPackIndexSlot
{
    qint32 id = -1; // -1: empty
    quint32 check = 0;

    static quint32 checkOf(quint64 hash) { return quint32(hash >> 32); }
};
