// Opening a Theora stream: headers, the index of the whole file, the decode thread and frame 0;
// and closing it again.
#include <climits>
#include <cstring>
#include <new>
#include <system_error>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/memory/tracked_object.h"
#include "layer/media/image_files/image_loaders.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/theora/theora_decoder.h"
#include "layer/media/theora/theora_texts.h"
#include "layer/media/zero_padding.h"
#include "platform/display/display.h"

namespace layer {
namespace {

// Tables grow by this many elements a step, so capacity goes 1000, 2000, 3000 as frames or pages
// are noted.
constexpr int kIndexGrowth = 1000;
constexpr char kOggCapture[4] = {'O', 'g', 'g', 'S'};

// Compares the first four bytes with the Ogg capture pattern, then rewinds to byte 0 in both cases
// so the next reader starts at the file's start.
bool BeginsWithOggCapture(const FileOperationTable& files, FileHandle file) {
    char start[sizeof(kOggCapture)] = {};
    const bool found = files.read(start, 1, sizeof(start), file) == sizeof(start) &&
                       std::memcmp(start, kOggCapture, sizeof(start)) == 0;
    files.seek(file, 0, 0);
    return found;
}

bool SideFits(std::uint32_t side) {
    return side >= 1 && side <= static_cast<std::uint32_t>(kMaxImageSide);
}

// The coded frame and its picture region within the image decoders' limits, the picture inside
// the frame, and a frame rate.
bool SizesFit(const theora_info& info) {
    // width and height are the coded frame, checked against the decode budget; frame_width,
    // frame_height and the offsets place the picture inside it, with 64-bit sums so offset plus
    // size cannot wrap; a zero rate term would leave no frame rate.
    return FitsDecodeBudget(info.width, info.height) && SideFits(info.frame_width) &&
           SideFits(info.frame_height) &&
           std::int64_t{info.offset_x} + info.frame_width <= info.width &&
           std::int64_t{info.offset_y} + info.frame_height <= info.height &&
           info.fps_numerator != 0 && info.fps_denominator != 0;
}

// Grows a tracked table by kIndexGrowth elements when `used` reached its capacity.
template <typename Element>
bool Reserve(Element** table, std::int32_t* capacity, std::int64_t used) {
    // Called before each write at index `used`, so a true return means that slot exists; e.g.
    // capacity 1000 with used 999 returns at once, with used 1000 grows to 2000.
    if (used < *capacity) {
        return true;
    }
    const std::int64_t grown = std::int64_t{*capacity} + kIndexGrowth;
    // Keeps capacity within the int32 counters that index the table.
    if (grown > INT32_MAX) {
        return false;
    }
    void* block = ReallocTracked(*table, static_cast<std::size_t>(grown) * sizeof(Element),
                                 __FILE__, __LINE__);
    if (block == nullptr) {
        return false;
    }
    *table = static_cast<Element*>(block);
    *capacity = static_cast<std::int32_t>(grown);
    return true;
}

// Notes one video packet: a page entry when it is the first after a new page, its key-frame
// byte, and the counts. False (logged) when a table cannot grow.
bool NoteVideoPacket(TheoraDecoder* decoder, std::int64_t page_start, bool new_page, int key) {
    // The first video packet always opens an entry, even with no new page seen, so
    // pages[page_count - 1] below always exists.
    if (new_page || decoder->page_count == 0) {
        if (!Reserve(&decoder->pages, &decoder->page_capacity, decoder->page_count)) {
            WriteLog(kTheoraPageTableMemoryText);
            return false;
        }
        // The entry starts at the frames counted so far; e.g. after 30 frames a new page's entry
        // has first_frame 30, and this and later packets fill its key flag and count.
        decoder->pages[decoder->page_count++] = {
            page_start, static_cast<std::int32_t>(decoder->frame_count), 0, 0};
    }
    if (!Reserve(&decoder->key_frames, &decoder->key_frame_capacity, decoder->frame_count)) {
        WriteLog(kTheoraKeyFrameTableMemoryText);
        return false;
    }
    TheoraPageEntry& entry = decoder->pages[decoder->page_count - 1];
    // One byte per frame, indexed by frame number; the page's flag is set if any of its frames is
    // a key frame.
    decoder->key_frames[decoder->frame_count] = key == 1 ? 1 : 0;
    if (key == 1) {
        entry.key_frame = 1;
    }
    ++entry.frame_count;
    ++decoder->frame_count;
    return true;
}

// Walks the whole file once. Page offsets count every page, those of other streams too.
bool IndexTheoraFile(TheoraDecoder* decoder) {
    if (!Reserve(&decoder->pages, &decoder->page_capacity, 0)) {
        WriteLog(kTheoraPageTableMemoryText);
        return false;
    }
    if (!Reserve(&decoder->key_frames, &decoder->key_frame_capacity, 0)) {
        WriteLog(kTheoraKeyFrameTableMemoryText);
        return false;
    }
    // The file offset of the sync data consumed: pageseek returns a page's length when positive
    // and the bytes it skipped when negative, and both move position on.
    std::int64_t position = 0;
    std::int64_t page_start = 0;
    bool new_page = false;
    for (;;) {
        // Packets are drained before the next page is fed, so each is charged to the page that
        // completed it.
        const int taken = ogg_stream_packetout(&decoder->stream, &decoder->packet);
        if (taken > 0) {
            // Header packets give a negative result and are not counted, so frame 0 is the first
            // video packet.
            const int key = theora_packet_iskeyframe(&decoder->packet);
            if (key >= 0) {
                if (!NoteVideoPacket(decoder, page_start, new_page, key)) {
                    return false;
                }
                new_page = false;
            }
            continue;
        }
        // A gap (-1) is only reported; the next call carries on with the following packet.
        if (taken < 0) {
            continue;
        }
        const long seen = ogg_sync_pageseek(&decoder->sync, &decoder->page);
        if (seen > 0) {
            page_start = position;
            position += seen;
            // pagein takes only pages of the Theora serial; other streams' pages return nonzero
            // and open no entry, though their bytes still move position.
            if (ogg_stream_pagein(&decoder->stream, &decoder->page) == 0) {
                new_page = true;
            }
        } else if (seen < 0) {
            position -= seen;
        } else if (FeedOggData(decoder, kOggFeedSize) == 0) {
            break;
        }
    }
    // A restart from the first entry reads the headers again, which decoding passes over.
    if (decoder->page_count > 0) {
        decoder->pages[0].offset = 0;
    }
    return true;
}

// The image has the picture region's size, not the coded frame's.
bool AllocateFrameStore(TheoraDecoder* decoder) {
    if (CreateXrgb32Image(TheoraPictureWidth(decoder), TheoraPictureHeight(decoder),
                          &decoder->image) < 0) {
        WriteLog(kTheoraImageMemoryText);
        return false;
    }
    // Black until a frame arrives: a file whose first frame cannot be decoded stays so.
    std::memset(decoder->image.pixels, 0,
                static_cast<std::size_t>(decoder->image.pitch) * decoder->image.height);
    // Entries hold atomics, so the zeroed block gets each one constructed in place; FreeStock runs
    // the matching destructors before freeing it.
    decoder->stock = static_cast<TheoraStockEntry*>(
        AllocTrackedZeroed(sizeof(TheoraStockEntry) * static_cast<std::size_t>(decoder->stock_size),
                           __FILE__, __LINE__));
    if (decoder->stock == nullptr) {
        WriteLog(kTheoraStockMemoryText);
        return false;
    }
    for (int i = 0; i < decoder->stock_size; ++i) {
        new (&decoder->stock[i]) TheoraStockEntry();
    }
    return true;
}

void FreeStock(TheoraDecoder* decoder) {
    if (decoder->stock == nullptr) {
        return;
    }
    for (int i = 0; i < decoder->stock_size; ++i) {
        FreeTracked(decoder->stock[i].y);
        FreeTracked(decoder->stock[i].u);
        FreeTracked(decoder->stock[i].v);
        decoder->stock[i].~TheoraStockEntry();
    }
    FreeTracked(decoder->stock);
}

}  // namespace

TheoraDecoder* OpenTheoraStream(const FileOperationTable& files, FileHandle file, int stock_size) {
    if (!BeginsWithOggCapture(files, file)) {
        return nullptr;
    }
    TheoraDecoder* decoder = NewTracked<TheoraDecoder>(__FILE__, __LINE__);
    if (decoder == nullptr) {
        WriteLog(kTheoraDecoderMemoryText);
        return nullptr;
    }
    ogg_sync_init(&decoder->sync);
    theora_info_init(&decoder->info);
    theora_comment_init(&decoder->comment);
    decoder->files = files;
    decoder->file = file;
    // data_end caps every later feed; the file is rewound after the search so header reading
    // starts at byte 0.
    decoder->data_end = FindFileDataEnd(files, file);
    files.seek(file, 0, 0);
    // A stock size of zero or less becomes 1, so the stock has at least one entry.
    decoder->stock_size = stock_size > 0 ? stock_size : 1;
    // CloseTheoraStream copes with this half-built decoder: no thread to join, no stock, and the
    // ready flags say which states to clear.
    if (ReadTheoraHeaders(decoder) < 0 || !SizesFit(decoder->info)) {
        CloseTheoraStream(decoder);
        return nullptr;
    }
    // The thread starts with a pause request, so its first pass parks it in kTheoraPaused and the
    // Ogg and Theora states stay with this thread while the file is indexed.
    decoder->pause_serial = 1;
    decoder->pause_request = 1;
    try {
        decoder->thread = std::thread(RunTheoraWorker, decoder);
    } catch (const std::system_error&) {
        WriteLog(kTheoraThreadFailedText);
        CloseTheoraStream(decoder);
        return nullptr;
    }
    // Indexing restarts from byte 0 with fresh sync and stream states so page offsets match file
    // positions; the headers come round again and are passed over.
    decoder->decoder_ready = theora_decode_init(&decoder->decoder_state, &decoder->info) == 0;
    ogg_sync_reset(&decoder->sync);
    ogg_stream_reset(&decoder->stream);
    files.seek(file, 0, 0);
    // A stream without one video frame has nothing to show.
    if (!decoder->decoder_ready || !IndexTheoraFile(decoder) || decoder->frame_count == 0 ||
        !AllocateFrameStore(decoder)) {
        CloseTheoraStream(decoder);
        return nullptr;
    }
    // When no YUV layout is accepted, surface stays null and four_cc 0.
    CreateTheoraSurface(decoder);
    // Frame 0 is requested and converted into both image and surface before the decoder is handed
    // out.
    RequestTheoraSeek(decoder, 0);
    ConvertTheoraFrame(decoder, 1, 1);
    return decoder;
}

int CloseTheoraStream(TheoraDecoder* decoder) {
    // Stop is set before the wake, and the thread checks it first, so it leaves from a pause, a
    // full stock or the file's end; joining comes before any freeing because the thread writes the
    // stock and the Ogg states.
    if (decoder->thread.joinable()) {
        decoder->stop_request = 1;
        WakeTheoraWorker(decoder);
        decoder->thread.join();
    }
    FreeStock(decoder);
    if (decoder->surface != nullptr) {
        platform::ReleaseSurface(decoder->surface);
    }
    FreeTracked(decoder->pages);
    FreeTracked(decoder->key_frames);
    FreeGraphImage(&decoder->image);
    // The ready flags guard states never set up when opening failed early.
    if (decoder->stream_ready != 0) {
        ogg_stream_clear(&decoder->stream);
    }
    if (decoder->decoder_ready != 0) {
        theora_clear(&decoder->decoder_state);
    }
    theora_comment_clear(&decoder->comment);
    theora_info_clear(&decoder->info);
    ogg_sync_clear(&decoder->sync);
    DeleteTracked(decoder);
    return 0;
}

}  // namespace layer
