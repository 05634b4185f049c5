# Data files of resources/ embedded into the core libraries (see cmake/Embed.cmake).
# The built-in nets file ("BUILTIN_NETS"), made by korvel-tool bootstrap-nets.
korvel_embed(korvel_nn BUILTIN_NETS ${CMAKE_SOURCE_DIR}/resources/Nets24.knn)
