/*
 * Lets the main thread pin one stock entry while the decode thread recycles the rest, with no
 * lock: the pin is reading_entry, checked against each entry's valid flag. Each side writes its
 * word and then rereads the other's, so a held entry stays valid.
 */
#include "layer/media/theora/theora_stock.h"

namespace layer {

int FindStockEntry(const TheoraDecoder* decoder, int frame) {
    for (int i = 0; i < decoder->stock_size; ++i) {
        const TheoraStockEntry& entry = decoder->stock[i];
        if (entry.valid.load(std::memory_order_acquire) != 0 && entry.frame == frame) {
            return i;
        }
    }
    return -1;
}

int HoldStockEntry(TheoraDecoder* decoder, int frame) {
    for (int i = 0; i < decoder->stock_size; ++i) {
        const TheoraStockEntry& entry = decoder->stock[i];
        if (entry.valid.load(std::memory_order_acquire) == 0 || entry.frame != frame) {
            continue;
        }
        decoder->reading_entry = i;
        // Rechecked after the store: the thread may have freed the entry in between, and then the
        // hold is dropped and the search goes on.
        if (entry.valid != 0 && entry.frame == frame) {
            return i;
        }
        decoder->reading_entry = -1;
    }
    return -1;
}

void ReleaseHeldStockEntry(TheoraDecoder* decoder) {
    decoder->reading_entry = -1;
    // The thread may have been kept from freeing it.
    WakeTheoraWorker(decoder);
}

void ReleaseStockEntry(TheoraDecoder* decoder, int index) {
    TheoraStockEntry& entry = decoder->stock[index];
    entry.valid = 0;
    if (decoder->reading_entry == index) {
        entry.valid = 1;
    }
}

}  // namespace layer
