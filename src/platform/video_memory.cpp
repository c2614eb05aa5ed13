// SPDX-License-Identifier: MIT
#include "platform/video_memory.h"

#include <algorithm>

namespace quire {

namespace {

void FillBlank(std::vector<uint8_t>& bytes, size_t from) {
  for (size_t i = from; i + 1 < bytes.size(); i += 2) {
    bytes[i] = VideoMemory::kBlankChar;
    bytes[i + 1] = VideoMemory::kBlankAttr;
  }
}

}  // namespace

VideoMemory::VideoMemory(int rows) : rows_(0) { Resize(rows); }

void VideoMemory::Resize(int rows) {
  rows = std::clamp(rows, 1, kMaxRows);
  size_t old_size = bytes_.size();
  bytes_.resize(static_cast<size_t>(rows) * kRowBytes);
  if (bytes_.size() > old_size) FillBlank(bytes_, old_size);
  rows_ = rows;
  ++generation_;
}

uint8_t VideoMemory::Byte(long offset) const {
  if (offset < 0 || offset >= static_cast<long>(bytes_.size())) return 0;
  return bytes_[offset];
}

void VideoMemory::SetByte(long offset, uint8_t value) {
  if (offset < 0 || offset >= static_cast<long>(bytes_.size())) return;
  if (bytes_[offset] == value) return;
  bytes_[offset] = value;
  ++generation_;
}

}  // namespace quire
