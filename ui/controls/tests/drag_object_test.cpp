// Drag data: building, handing over and taking back the chain, walking its
// items, the marker checks, freeing, and its in-process MIME form.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QtEndian>
#include <cstring>

#include "kxui/DragObject.h"

namespace {

using namespace kx::ui;

std::unique_ptr<kx::qt::ImageList> Picture() {
  auto list = std::make_unique<kx::qt::ImageList>(16, 16);
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  list->Add(image);
  return list;
}

// Built and detached data of items 1..count (value2 = 10 * value1).
HGLOBAL Build(int count, int kind = 1) {
  // Detach hands the chain to the caller, who has to attach it again and free it. The checks are
  // EXPECT because ASSERT needs a function that returns void.
  CDragObject source;
  EXPECT_TRUE(source.Create(kind, 0, 0, Picture()));
  for (int i = 1; i <= count; ++i)
    EXPECT_TRUE(source.AddItem(static_cast<uint64_t>(i), static_cast<uint64_t>(10 * i)));
  return source.Detach();
}

// The null that ends the loop also rewinds the walk, so a second call would give the same values.
std::vector<uint64_t> WalkOnce(CDragObject &data) {
  std::vector<uint64_t> values;
  while (const DragItem *item = data.GetNextItem()) values.push_back(item->value1);
  return values;
}

TEST(DragObject, ItemsComeBackInOrderAndTheWalkStartsAgain) {
  // Kind 2 differs from the default of Build, so the check below shows that the kind travels with
  // the handle.
  HGLOBAL handle = Build(3, 2);
  ASSERT_NE(handle, nullptr);
  CDragObject target;
  ASSERT_TRUE(target.Attach(handle));
  EXPECT_EQ(target.Kind(), 2);
  ASSERT_NE(target.Image(), nullptr);
  EXPECT_EQ(target.Image()->Count(), 1);
  EXPECT_EQ(WalkOnce(target), (std::vector<uint64_t>{1, 2, 3}));
  // After the null, the next call gives the first again.
  const DragItem *again = target.GetNextItem();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->value1, 1u);
  EXPECT_EQ(again->value2, 10u);
  target.Free();
  EXPECT_EQ(GlobalLock(handle), nullptr) << "freed";
  EXPECT_FALSE(target.HasData());
}

TEST(DragObject, FirstSecondNoneFirst) {
  CDragObject data;
  ASSERT_TRUE(data.Attach(Build(2)));
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    const DragItem *item = data.GetNextItem();
    // Null is recorded as 0, which no item uses, since Build numbers its items from 1.
    seen.push_back(item ? static_cast<int>(item->value1) : 0);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  data.Free();
}

TEST(DragObject, WithoutDataOrItemsNothingIsWalked) {
  // With nothing created or attached, the calls fail or return null instead of needing a check
  // first.
  CDragObject none;
  EXPECT_EQ(none.GetNextItem(), nullptr);
  EXPECT_FALSE(none.AddItem(1, 2));
  EXPECT_EQ(none.Detach(), nullptr);
  none.Free();  // nothing happens
  CDragObject empty;
  ASSERT_TRUE(empty.Create(1, 0, 0, nullptr));
  EXPECT_EQ(empty.GetNextItem(), nullptr);
  EXPECT_EQ(empty.GetNextItem(), nullptr);
  HGLOBAL handle = empty.Detach();
  EXPECT_EQ(empty.GetNextItem(), nullptr) << "detached";
  CDragObject taken;
  EXPECT_FALSE(taken.Attach(handle)) << "data without an item is refused";
  taken.Free();
}

TEST(DragObject, DamagedMarkersAreRefused) {
  struct Case {
    const char *what;
    bool header;  // damage the header's marker, else the first item's
  } cases[] = {{"header marker", true}, {"first item marker", false}};
  for (const auto &c : cases) {
    HGLOBAL handle = Build(2);
    auto *header = static_cast<uint8_t *>(GlobalLock(handle));
    if (c.header) {
      // The header's marker covers the byte at offset 24. Flipping every bit guarantees that the
      // byte differs, whatever it was.
      header[24] ^= 0xFF;
    } else {
      auto *item =
          reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(qFromLittleEndian<uint64_t>(header + 32)));
      item[0] ^= 0xFF;
    }
    GlobalUnlock(handle);
    CDragObject data;
    EXPECT_FALSE(data.Attach(handle)) << c.what;
    EXPECT_TRUE(data.HasData()) << c.what << ": the header stays held for freeing";
    // A refused Attach can still hold the block, so Free is needed here as after a successful one.
    data.Free();
  }
}

TEST(DragObject, AddressesItDidNotMakeAreNeverFollowed) {
  // A block with the right bytes that drag data did not make.
  HGLOBAL handle = Build(1);
  auto *header = static_cast<uint8_t *>(GlobalLock(handle));
  HGLOBAL forged = GlobalAlloc(GMEM_MOVEABLE, 40);
  // The copy carries a valid marker and a valid item address, so its content alone gives no reason
  // to refuse it; what differs is the block itself.
  std::memcpy(GlobalLock(forged), header, 40);
  CDragObject copy;
  EXPECT_FALSE(copy.Attach(forged));
  // Here nothing is held, in contrast to a damaged marker, so the test frees the block itself.
  EXPECT_FALSE(copy.HasData());
  GlobalFree(forged);

  // An item chain that leads to a block drag data did not make.
  HGLOBAL foreign = GlobalAlloc(GMEM_MOVEABLE, 40);
  auto *bytes = static_cast<uint8_t *>(GlobalLock(foreign));
  // With a correct item marker at its start, the foreign block cannot be refused for its marker.
  qToLittleEndian<uint32_t>(kDragItemMarker, bytes);
  auto *item = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(qFromLittleEndian<uint64_t>(header + 32)));
  // The link to the next item sits at offset 32 of an item. It is kept so that it can be put back
  // after the redirection below.
  const uint64_t next = qFromLittleEndian<uint64_t>(item + 32);
  qToLittleEndian<uint64_t>(reinterpret_cast<uintptr_t>(bytes), item + 32);
  GlobalUnlock(handle);
  CDragObject data;
  EXPECT_FALSE(data.Attach(handle));
  // The link is restored before Free, which then meets the chain as it was built and not the
  // foreign block, which the test frees separately.
  qToLittleEndian<uint64_t>(next, item + 32);
  data.Free();
  GlobalFree(foreign);

  // Neither a made-up handle value nor null may be accepted.
  for (HGLOBAL bogus : {reinterpret_cast<HGLOBAL>(0x1234), static_cast<HGLOBAL>(nullptr)}) {
    CDragObject none;
    EXPECT_FALSE(none.Attach(bogus));
  }
}

TEST(DragObject, MimeDataCarriesTheHandleOnlyWithinThisProcess) {
  HGLOBAL handle = Build(2);
  std::unique_ptr<QMimeData> mime = CDragObject::MakeMimeData(handle);
  EXPECT_TRUE(mime->hasFormat(CDragObject::MimeType()));
  EXPECT_EQ(CDragObject::HandleFromMimeData(mime.get()), handle);
  CDragObject data;
  ASSERT_TRUE(data.Attach(CDragObject::HandleFromMimeData(mime.get())));
  EXPECT_EQ(WalkOnce(data), (std::vector<uint64_t>{1, 2}));

  // The same handle from another process carries another token.
  QByteArray bytes = mime->data(CDragObject::MimeType());
  QByteArray other = bytes;
  // The first byte belongs to the process token. The XOR with a nonzero value makes it differ,
  // while the handle at the end stays correct.
  other[0] = static_cast<char>(other[0] ^ 0x5A);
  QMimeData foreign;
  foreign.setData(CDragObject::MimeType(), other);
  EXPECT_EQ(CDragObject::HandleFromMimeData(&foreign), nullptr);
  QMimeData shortened;
  // One byte less is enough for refusal, even though the token at the front is still right.
  shortened.setData(CDragObject::MimeType(), bytes.left(bytes.size() - 1));
  EXPECT_EQ(CDragObject::HandleFromMimeData(&shortened), nullptr);
  QMimeData text;
  text.setText(QStringLiteral("IF-MIB"));
  EXPECT_EQ(CDragObject::HandleFromMimeData(&text), nullptr);
  EXPECT_EQ(CDragObject::HandleFromMimeData(nullptr), nullptr);
  // Our token with a handle that names nothing is refused by Attach.
  QByteArray madeUp = bytes;
  // The handle fills the last eight bytes, little-endian, so this replaces it and leaves the token
  // valid.
  qToLittleEndian<uint64_t>(0xDEADBEEF, madeUp.data() + madeUp.size() - 8);
  QMimeData forged;
  forged.setData(CDragObject::MimeType(), madeUp);
  CDragObject none;
  EXPECT_FALSE(none.Attach(CDragObject::HandleFromMimeData(&forged)));
  // The handle in the MIME data and the one attached name the same chain, so it is freed just
  // once.
  data.Free();
}

TEST(DragSprite, ShowsTheDataPictureWithoutOwningIt) {
  CDragObject data;
  ASSERT_TRUE(data.Attach(Build(1)));
  {
    // The inner block destroys the sprite before the picture is checked again.
    CDragSprite sprite;
    EXPECT_TRUE(sprite.Picture().isNull());
    sprite.SetImageList(data.Image());
    EXPECT_EQ(sprite.Picture().size(), QSize(16, 16));
  }
  EXPECT_NE(data.Image(), nullptr) << "the sprite leaves the list alone";
  data.Free();
  EXPECT_EQ(data.Image(), nullptr);
}

}  // namespace
