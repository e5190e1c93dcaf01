# KESTREL message catalog: Spanish.
# One message per line as set.number:text; code page 437, accented letters
# written as \xHH escapes. Lines that do not begin with a digit are ignored.

# The help printed by KESTREL /?
0.0:  KESTREL es un shell de texto (TUI) para FreeDOS.
0.1:  Este programa se distribuye sin ninguna garant\xa1a.
0.2:  Uso: KESTREL [/?]    /? muestra esta ayuda.

# Start-up failure and the prompt after a command
1.0:No se puede inicializar el subsistema QUARTZ.
1.1:\r\nPulse una tecla para volver a RARIRODA.

# Desktop menu: Internal Applications
2.0:Aplicaciones internas
2.1:Gestor de archivos
2.2:Ejecutar

# Desktop menu: Exit
3.0:Salir
3.1:Salir de KESTREL

# File manager window title
4.0:Gestor de archivos

# File manager: File menu
5.0:Archivo
5.1:Abrir
5.2:Nuevo directorio
5.3:Cerrar

# File manager: Edit menu and its Change Attribute submenu
6.0:Edici\xa2n
6.1:Cortar
6.2:Copiar
6.3:Pegar
6.4:Cambiar nombre
6.5:Cambiar atributos
6.6:Para archivar
6.7:Oculto
6.8:Solo lectura
6.9:Sistema
6.10:Eliminar

# File manager: View menu
7.0:Ver
7.1:Actualizar
7.2:Mostrar elementos para archivar
7.3:Mostrar elementos ocultos
7.4:Mostrar elementos de solo lectura
7.5:Mostrar elementos de sistema

# File manager: Go menu
8.0:Ir
8.1:Atr\xa0s
8.2:Adelante
8.3:Subir

# New-directory prompt
9.0:Nuevo directorio
9.1:Nombre del directorio:

# Rename prompt
10.0:Cambiar nombre
10.1:Nuevo nombre:

# File manager: caption of the attribute line
11.0:Atributos del elemento:

# Command prompt
12.0:Ejecutar
12.1:Comando a ejecutar:
