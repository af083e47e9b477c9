# The system's layers from the bottom up. A folder includes headers of the
# layers below its own and of its own layer only; each layer above controls
# is one static library that links the one below it. Read by tessaril.cmake
# and by check_includes.cmake.
set(TESSARIL_LAYERS platform controls common font outline document editor shell)
set(TESSARIL_LAYER_platform platform)
set(TESSARIL_LAYER_controls controls)
set(TESSARIL_LAYER_common common)
set(TESSARIL_LAYER_font font)
set(TESSARIL_LAYER_outline outline)
set(TESSARIL_LAYER_document document)
# The character window, the kerning window and the exchange formats lean on
# one another's dialogs and drawing, so they are one layer.
set(TESSARIL_LAYER_editor editor kerning exchange)
set(TESSARIL_LAYER_shell shell)
