# cmake -DFILE=<path> -DLABEL=<text> -P PrintFileSize.cmake: prints the size of
# a build product.
file(SIZE ${FILE} size)
message(STATUS "${LABEL}: ${size} bytes")
