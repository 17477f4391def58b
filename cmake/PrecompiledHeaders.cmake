# Precompiled headers. About four fifths of the time a file of ours takes to compile goes into
# reading Qt's and the standard library's headers (gcc -ftime-report on a list window: 8.2 s of
# 9.9), so each library, and each kind of test program, reads the common ones once into a
# precompiled header instead of once per file. A clean build (CI, a first `make run`) is the one
# that gains.
#
# Off when a compiler launcher is set (export CMAKE_CXX_COMPILER_LAUNCHER=ccache before the first
# configure, as a developer who builds many times does): ccache does not cache a compile that
# reads a precompiled header, and its warm cache saves more. The choice is kept in the build
# folder's cache, so a later re-configure does not flip it.
# With gcc (the ci, asan and default builds) and clang (ThreadSanitizer, fuzzing), the two
# compilers the shared headers have been checked with.
if(CMAKE_CXX_COMPILER_LAUNCHER OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(velmora_pch_default OFF)
else()
  set(velmora_pch_default ON)
endif()
option(VELMORA_PRECOMPILED_HEADERS "Read the common Qt and standard headers once per target"
       ${velmora_pch_default})

# The headers most files of each kind include (counted over src/ and tests/), with what they
# pull in: QtCore's for the core library and its tests, QtWidgets' for the windows.
set(VELMORA_PCH_core
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList>)
set(VELMORA_PCH_gui ${VELMORA_PCH_core}
  <QApplication> <QDialog> <QHeaderView> <QImage> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QTableView> <QTimer> <QWidget>)

# velmora_precompile(TARGET core|gui [HEADER...]): TARGET reads the headers of that kind, and the
# HEADERs, from its own precompiled header.
function(velmora_precompile target kind)
  if(VELMORA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${VELMORA_PCH_${kind}} ${ARGN})
  endif()
endfunction()

# velmora_precompile_from(TARGET HOST): TARGET, built with HOST's flags, reuses HOST's header.
function(velmora_precompile_from target host)
  if(VELMORA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
endfunction()
