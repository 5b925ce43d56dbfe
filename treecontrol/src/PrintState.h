// The print state of a view: the images as plain bitmaps, the page table cut
// at the first printed page, and the flags of the page loop.
#pragma once

#include <QImage>
#include <utility>
#include <vector>

#include "arbor/arbor.h"

// One page: its first row and how many rows it holds.
struct PagingInfos {
  kx::qt::TreeItem first = kx::qt::kTreeNone;
  int count = 0;
};

struct CArborView::PrintState {
  std::vector<QImage> images;
  QImage collapsed;
  QImage expanded;
  int lastError = 0;
  bool morePages = true;
  bool needsPaging = true;
  std::vector<PagingInfos> pages;
  // The visible rows in screen order with their depth, as cut.
  std::vector<std::pair<kx::qt::TreeItem, int>> rows;
  int rowHeight = 18;
};

