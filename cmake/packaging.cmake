# SPDX-License-Identifier: MIT
# `cpack -G DEB` in the build folder makes mirale_<version>_<arch>.deb from
# what `cmake --install` puts in place, its Depends computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirale)
set(CPACK_PACKAGE_VENDOR "The Mirale developers")
set(CPACK_PACKAGE_CONTACT "The Mirale developers <mirale@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo-frame templates, filled with photos")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "photo-frame templates, filled with photos\n\
Mirale cuts a page into cells with straight lines, keeps the layout as a\n\
template, fills each cell with a photo (turned upright, scaled to cover the\n\
cell, cropped around its middle) and writes or prints the page at full\n\
resolution. mirale-render does the same from the command line. The\n\
interface is in French and in English, by the system's language.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt loads its platform plugins, and the
# image plugins that read WebP and TIFF photos, at run time.
# Qt's own translations give its dialogs and buttons the program's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, qt6-translations-l10n")
# The desktop's own file dialogs: GNOME's through GTK, or any desktop's
# through the portal (Qt picks the one the desktop asks for).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
