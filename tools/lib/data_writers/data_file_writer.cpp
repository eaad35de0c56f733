/*
 * Brackets a data file body between a zero-filled header reservation and the sealing step.
 * StartDataFile must come first to leave headerLength bytes of room, and FinishDataFile takes the
 * written bytes and passes them to game::SealDataFile with the frame and seeds.
 */
#include "tools/lib/data_writers/data_file_writer.h"

namespace tools {

game::DataFileBuffer StartDataFile(const game::DataFileFrame& frame) {
    game::DataFileBuffer cursor;
    const std::vector<std::uint8_t> header(static_cast<std::size_t>(frame.headerLength), 0);
    cursor.WriteDataBytes(header.data(), header.size());
    return cursor;
}

std::vector<std::uint8_t> FinishDataFile(game::DataFileBuffer& cursor,
                                         const game::DataFileFrame& frame,
                                         const game::ScrambleSeeds& seeds) {
    std::vector<std::uint8_t> file = cursor.TakeData();
    game::SealDataFile(file, frame, seeds);
    return file;
}

}  // namespace tools
