// The block feed: its blocks and what is kept of each make up the file, scanned, with every line
// end in its place.
#include "formatbank/block_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatbank/tests/test_files.h"

namespace formatbank {
namespace block_feed_test {

struct Fed {
  std::string bytes;
  std::vector<std::size_t> ends;  // in the file
  std::size_t blocks = 0;
};

// Takes every block, keeping each time the bytes after the last line end, as the reader does.
Fed Feed(const std::string& path, std::size_t blockSize) {
  std::FILE* const file = std::fopen(path.c_str(), "rb");
  Fed fed;
  {
    BlockFeed feed(file, blockSize);
    std::string kept;
    for (bool last = false; !last;) {
      const BlockFeed::Block block = feed.Next(kept);
      ++fed.blocks;
      last = block.last;
      EXPECT_EQ(std::string(block.data, kept.size()), kept);
      EXPECT_EQ(std::string(block.data + block.size, BlockFeed::kTail), std::string(BlockFeed::kTail, '\0'));
      const std::size_t start = fed.bytes.size() - kept.size();
      for (std::size_t i = 0; i < block.endCount; ++i) fed.ends.push_back(fed.bytes.size() + block.ends[i]);
      fed.bytes.append(block.data + kept.size(), block.size - kept.size());
      const std::size_t lineStart = fed.ends.empty() ? 0 : fed.ends.back() + 1;
      kept = fed.bytes.substr(std::max(lineStart, start));
      if (kept.size() > feed.Room()) kept.erase(0, kept.size() - feed.Room());
    }
  }
  std::fclose(file);
  return fed;
}

TEST(BlockFeedTest, BlocksMakeUpTheScannedFile) {
  std::string bytes, scanned;
  std::vector<std::size_t> ends;
  for (int i = 0; bytes.size() < 200000; ++i) {
    const std::string line = std::to_string(i) + (i % 7 ? "\t" : std::string(1, '\0')) + std::string(i % 300, 'x');
    bytes += line + '\n';
    std::string blank = line;
    for (char& c : blank)
      if (c == '\t' || c == '\0') c = ' ';
    scanned += blank + '\n';
    ends.push_back(scanned.size() - 1);
  }
  bytes += "no end";
  scanned += "no end";
  const std::string path = test::WriteBytes("feed.txt", bytes);
  for (const std::size_t blockSize : {std::size_t{4096}, std::size_t{65536}, std::size_t{1} << 20}) {
    const Fed fed = Feed(path, blockSize);
    EXPECT_EQ(fed.bytes, scanned) << blockSize;
    EXPECT_EQ(fed.ends, ends) << blockSize;
    EXPECT_EQ(fed.blocks, bytes.size() / blockSize + 1) << blockSize;
  }
}

TEST(BlockFeedTest, EmptyFileIsOneEmptyLastBlock) {
  const Fed fed = Feed(test::WriteBytes("empty.txt", ""), 4096);
  EXPECT_EQ(fed.bytes, "");
  EXPECT_EQ(fed.blocks, 1u);
}

TEST(BlockFeedTest, EndsWithTheFileHalfRead) {
  // A reader that stops at an error drops its feed after one block; the file stays its caller's.
  const std::string path = test::WriteBytes("untaken.txt", std::string(100000, 'a'));
  std::FILE* const file = std::fopen(path.c_str(), "rb");
  {
    BlockFeed feed(file, 4096);
    EXPECT_EQ(feed.Next({}).size, 4096u);
  }
  std::fclose(file);
}

}  // namespace block_feed_test
}  // namespace formatbank
