#!/bin/sh
# Checks that the shared object exports each memory routine as a plain C symbol
# (no C++ name mangling) in its dynamic symbol table.
lib="$1"
status=0
for name in primitive_memcpy primitive_memmove primitive_memcmp primitive_memcmp_offset \
            primitive_memset_Word8 primitive_memset_Word16 primitive_memset_Word32 \
            primitive_memset_Word64 primitive_memset_Word primitive_memset_Ptr \
            primitive_memset_Float primitive_memset_Double primitive_memset_Char; do
  if ! nm -D --defined-only "$lib" | awk '$2 == "T" { print $3 }' | grep -qx "$name"; then
    echo "not exported with C linkage: $name"
    status=1
  fi
done
exit $status
