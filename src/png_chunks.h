// The walk over a PNG file's chunks that comes before the image library sees
// it: only the chunks the picture needs are handed on, and image data longer
// than an image of the stated size can need is refused, so decoding costs no
// more than the pixels do.
#pragma once

#include "image_file.h"

#include <cstdio>
#include <vector>

// Reads the PNG file from the stream's start into picture: the signature and
// the IHDR, PLTE, tRNS, IDAT and IEND chunks up to IEND, as they are in the
// file. Only a whole picture is answered with None: an IHDR first, at least
// one IDAT and an IEND. Answers CutShort for a file that ends before its
// IEND (between chunks or inside one), NotAnImage for a file that is no PNG,
// holds no IDAT or an unknown critical chunk, and TooMuchImageData when its
// IDAT bytes pass what its IHDR's pixels can need (twice their stored size,
// a kilobyte, and room for a flush after every row).
ImageFault readPngPicture(std::FILE* stream, std::vector<unsigned char>* picture);
