"""Format texts that name products or makers, kept as bytes as the library
keeps them: the binary signature and the cache description's two root names.
Shared by the fixture, data, benchmark and fuzz-seed generators."""

# The binary signature: its words and two blanks (0x00 and 0x1A follow in a file).
BINARY_SIGNATURE = bytes.fromhex("4b617964617261204642582042696e6172792020")
# The two root element names of a cache description.
CACHE_ROOT_A = bytes.fromhex("4175746f6465736b5f43616368655f46696c65")
CACHE_ROOT_B = bytes.fromhex("416c6961735f43616368655f46696c65")
