# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the desktop entry at install time, from the prefix actually installed to
# (`cmake --install --prefix` and CPack may choose it after configuring). Expects
# CIPHERDESK_DESKTOP_TEMPLATE, CIPHERDESK_STAGING_DIR and the install folders
# CIPHERDESK_INSTALL_BINDIR and CIPHERDESK_INSTALL_DATADIR, relative or absolute.

foreach(kind BINDIR DATADIR)
  set(dir "${CIPHERDESK_INSTALL_${kind}}")
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(full_${kind} "${dir}")
endforeach()

# A desktop entry's string values escape the backslash; its Exec command line is quoted,
# and inside the quotes ", `, $ and \ are escaped once more.
string(REPLACE "\\" "\\\\" CIPHERDESK_DATA_DIR "${full_DATADIR}/cipherdesk")
string(REPLACE "\\" "\\\\" CIPHERDESK_TRY_EXEC "${full_BINDIR}/cipherdesk")
set(program "${full_BINDIR}/cipherdesk")
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "\"" "\\\"" program "${program}")
string(REPLACE "`" "\\`" program "${program}")
string(REPLACE "$" "\\$" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
set(CIPHERDESK_EXEC "\"${program}\"")

# One staging copy per prefix and DESTDIR, so parallel installs from one build tree do
# not overwrite each other's entry.
string(MD5 tag "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(staged "${CIPHERDESK_STAGING_DIR}/${tag}/cipherdesk.desktop")
configure_file("${CIPHERDESK_DESKTOP_TEMPLATE}" "${staged}" @ONLY)
file(INSTALL DESTINATION "${full_DATADIR}/applications" TYPE FILE FILES "${staged}")
