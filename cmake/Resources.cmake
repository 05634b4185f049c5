# Data files of resources/ embedded into the core libraries (see cmake/Embed.cmake).
