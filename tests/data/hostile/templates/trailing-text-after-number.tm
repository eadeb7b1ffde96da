800px
600
clRed
5


