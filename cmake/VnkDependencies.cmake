# Every outside library, found once and imported as a target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(Freetype REQUIRED)
# Debian's interpreter: it has the python3-onnx and numpy packages the
# fixtures and recipes use (another python3 may come first on PATH).
set(VNK_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with Debian's onnx and numpy")

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)

# OpenFst ships no CMake or pkg-config file.
find_path(OPENFST_INCLUDE_DIR fst/fstlib.h REQUIRED)
find_library(OPENFST_LIBRARY fst REQUIRED)
add_library(openfst INTERFACE IMPORTED)
target_include_directories(openfst SYSTEM INTERFACE ${OPENFST_INCLUDE_DIR})
target_link_libraries(openfst INTERFACE ${OPENFST_LIBRARY} ${CMAKE_DL_LIBS})

# ONNX Runtime comes from scripts/fetch-onnxruntime.sh.
set(VNK_ONNXRUNTIME_DIR ${PROJECT_SOURCE_DIR}/third_party/onnxruntime CACHE PATH
    "Folder holding ONNX Runtime's include/ and lib/")
if(NOT EXISTS ${VNK_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1)
  message(FATAL_ERROR "ONNX Runtime is missing from ${VNK_ONNXRUNTIME_DIR}: run scripts/setup.sh")
endif()
add_library(onnxruntime SHARED IMPORTED)
set_target_properties(onnxruntime PROPERTIES
  IMPORTED_LOCATION ${VNK_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1
  IMPORTED_SONAME libonnxruntime.so.1)
target_include_directories(onnxruntime SYSTEM INTERFACE ${VNK_ONNXRUNTIME_DIR}/include)
