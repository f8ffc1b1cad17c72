/*
 * Checks the reader that takes an image out of a NIF file. The tests build their files in memory:
 * Image makes a small pixel data object, NifOf saves objects through NiNifStream and returns the
 * bytes, and the helpers of the imagetest namespace feed those bytes to the fixture's reader. A
 * file is accepted when its sole top-level object is pixel data; other contents and cut files must
 * give null.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "scenegraph/core/render/NiImageReader.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"

using namespace imagetest;

namespace {

class NifImageReaderTest : public ImageReaderTest {
protected:
  NiImageReaderNIF reader;
};

// A NIF file holding these top-level objects.
Bytes NifOf(std::initializer_list<NiObject*> objects) {
  NiNifStream out;
  for (NiObject* o : objects) out.InsertObject(o);
  char* buffer = nullptr;
  uint32_t size = 0;
  // SaveToBuffer hands back a buffer that the caller has to release with NiMemFree, so the bytes
  // are copied into the result first.
  EXPECT_TRUE(out.SaveToBuffer(buffer, size));
  Bytes file(buffer, buffer + size);
  NiMemFree(buffer);
  return file;
}

// Passing 0 for levels asks for the full mipmap chain. The loop covers the whole face, so the
// smaller levels hold known bytes too; values wrap at 256, so byte 52 is 260 - 256 = 4.
NiPixelDataPtr Image(uint32_t levels) {
  NiPixelDataPtr image = new NiPixelData(8, 4, NiPixelFormatDesc::RGBA32, levels);
  for (uint32_t i = 0; i < image->GetFaceSize(); ++i) image->GetPixels()[i] = uint8_t(i * 5);
  return image;
}

TEST_F(NifImageReaderTest, ExtensionIgnoresCase) {
  for (const char* ext : {".nif", ".NIF", ".Nif"}) EXPECT_TRUE(reader.CanReadFile(ext)) << ext;
  for (const char* ext : {"nif", ".kf", ".nif.", ""}) EXPECT_FALSE(reader.CanReadFile(ext)) << ext;
  EXPECT_FALSE(reader.CanReadFile(nullptr));
}

TEST_F(NifImageReaderTest, OnePixelDataReadsWithItsHeader) {
  for (uint32_t levels : {1u, 0u}) {
    NiPixelDataPtr image = Image(levels);
    const Bytes file = NifOf({image});
    const Header h = ReadImageHeader(reader, file);
    ASSERT_TRUE(h.ok) << levels;
    EXPECT_EQ(h.width, 8u);
    EXPECT_EQ(h.height, 4u);
    EXPECT_TRUE(h.format == NiPixelFormatDesc::RGBA32);
    EXPECT_EQ(h.mipmapped, levels != 1) << "a full chain is mipmapped, one level is not";
    EXPECT_EQ(h.faces, 1u);

    // The result belongs to the caller alone and outlives the reader's next read.
    NiPixelDataPtr reuse = new NiPixelData(8, 4, NiPixelFormatDesc::RGBA32, levels);
    NiPixelDataPtr read = ReadImage(reader, file, reuse);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read.Get(), reuse.Get()) << "reuse is not used";
    EXPECT_EQ(read->GetRefCount(), 1u);
    EXPECT_TRUE(read->IsEqual(image));
    // The second result is dropped at once; the check after it shows that the first image did not
    // change.
    EXPECT_NE(ReadImage(reader, file), nullptr);
    EXPECT_TRUE(read->IsEqual(image));
  }
}

TEST_F(NifImageReaderTest, OtherContentsGiveNull) {
  const NiPalette::Entry entries[1] = {{1, 2, 3, 4}};
  // Counted before the files are built, so the objects handed to NifOf must be gone again as well
  // when the counts are compared.
  const uint32_t live = NiRefObject::GetLiveObjectCount();
  const Bytes files[] = {
      NifOf({new NiPalette(false, 1, entries)}),
      NifOf({Image(1), new NiPixelData(1, 1, NiPixelFormatDesc::RGB24)}),
      NifOf({new NiPalette(false, 1, entries), Image(1)}),
      NifOf({}),
      Bytes{'n', 'o', 't', ' ', 'a', ' ', 'n', 'i', 'f'},
  };
  for (const Bytes& file : files) {
    EXPECT_EQ(ReadImage(reader, file), nullptr);
    EXPECT_FALSE(ReadImageHeader(reader, file).ok);
  }
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live) << "the reader keeps nothing it read";
}

TEST_F(NifImageReaderTest, EveryTruncationFails) {
  ExpectEveryTruncationFails(reader, NifOf({Image(0)}));
}

}  // namespace
