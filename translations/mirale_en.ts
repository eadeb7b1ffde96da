<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>batch_file</name>
    <message>
        <source>guillemets non fermés</source>
        <translation>unclosed quotes</translation>
    </message>
    <message>
        <source>texte après les guillemets fermants d&apos;un champ</source>
        <translation>text after a field&apos;s closing quote</translation>
    </message>
    <message>
        <source>guillemet au milieu d&apos;un champ sans guillemets</source>
        <translation>quote in the middle of an unquoted field</translation>
    </message>
    <message>
        <source>texte qui n&apos;est pas en UTF-8</source>
        <translation>text that is not UTF-8</translation>
    </message>
    <message>
        <source>ligne trop longue (plus de %1 octets)</source>
        <translation>line too long (more than %1 bytes)</translation>
    </message>
    <message>
        <source>la colonne « {%1} » est donnée deux fois</source>
        <translation>the column “{%1}” is given twice</translation>
    </message>
    <message>
        <source>plus de %1 colonnes {mot}</source>
        <translation>more than %1 {mot} columns</translation>
    </message>
    <message>
        <source>image à écrire manquante (première colonne)</source>
        <translation>no image to write (first column)</translation>
    </message>
    <message>
        <source>Trop de photos : %1 photos pour %2 cases libres.</source>
        <translation>Too many photos: %1 photos for %2 free cells.</translation>
    </message>
    <message>
        <source>la valeur de « {%1} » %2</source>
        <translation>the value of “{%1}” %2</translation>
    </message>
    <message>
        <source>nom de fichier avec un caractère de contrôle : « %1 »</source>
        <translation>file name with a control character: “%1”</translation>
    </message>
    <message>
        <source>la photo « %1 » de la ligne %2</source>
        <translation>the photo “%1” of line %2</translation>
    </message>
    <message>
        <source>image « %1 » déjà écrite par la ligne %2</source>
        <translation>image “%1” already written by line %2</translation>
    </message>
    <message>
        <source>projet « %1 » : c&apos;est l&apos;image de la ligne %2</source>
        <translation>project “%1”: it is the image of line %2</translation>
    </message>
    <message>
        <source>projet « %1 » déjà écrit par la ligne %2</source>
        <translation>project “%1” already written by line %2</translation>
    </message>
</context>
<context>
    <name>canvas_menus</name>
    <message>
        <source>Tourner à gauche</source>
        <translation>Rotate Left</translation>
    </message>
    <message>
        <source>Tourner à droite</source>
        <translation>Rotate Right</translation>
    </message>
    <message>
        <source>Miroir</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Couleur</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Noir et blanc</source>
        <translation>Black and White</translation>
    </message>
    <message>
        <source>Sépia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Retirer la photo</source>
        <translation>Remove Photo</translation>
    </message>
    <message>
        <source>Recentrer</source>
        <translation>Recenter</translation>
    </message>
    <message>
        <source>Photo d&apos;un fichier modifiable : pas de recadrage</source>
        <translation>Photo from an editable file: no reframing</translation>
    </message>
    <message>
        <source>Diviser en parts égales…</source>
        <translation>Split into Equal Parts…</translation>
    </message>
    <message>
        <source>Grille…</source>
        <translation>Grid…</translation>
    </message>
</context>
<context>
    <name>canvas_press</name>
    <message>
        <source>la division en parts égales</source>
        <translation>the split into equal parts</translation>
    </message>
    <message>
        <source>Position exacte</source>
        <translation>Exact Position</translation>
    </message>
    <message>
        <source>Abscisse de la ligne verticale (0 à %1 pixels) :</source>
        <translation>X position of the vertical line (0 to %1 pixels):</translation>
    </message>
    <message>
        <source>Ordonnée de la ligne horizontale (0 à %1 pixels) :</source>
        <translation>Y position of the horizontal line (0 to %1 pixels):</translation>
    </message>
</context>
<context>
    <name>close_commands</name>
    <message>
        <source>Enregistrer les modifications du template ?</source>
        <translation>Save the changes to the template?</translation>
    </message>
    <message>
        <source>Les photos placées ne sont pas enregistrées. Fermer quand même ?</source>
        <translation>The placed photos are not saved. Close anyway?</translation>
    </message>
</context>
<context>
    <name>command_line</name>
    <message>
        <source>Option inconnue : « %1 ».</source>
        <translation>Unknown option: “%1”.</translation>
    </message>
    <message>
        <source>Un seul fichier à la fois.</source>
        <translation>One file at a time.</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est ni un template (.tm), ni un fichier modifiable (.me), ni un projet (.mirale).</source>
        <translation>“%1” is not a template (.tm), an editable file (.me) or a project (.mirale).</translation>
    </message>
    <message>
        <source>Usage : mirale [FICHIER.tm | FICHIER.me | FICHIER.mirale]
        mirale --help | --version
</source>
        <translation>Usage: mirale [FILE.tm | FILE.me | FILE.mirale]
       mirale --help | --version
</translation>
    </message>
    <message>
        <source>Usage : mirale [FICHIER.tm | FICHIER.me | FICHIER.mirale]

Crée des templates de cadres photo et les remplit de photos.

Sans fichier, la fenêtre de départ s&apos;ouvre : créer, éditer ou remplir un template.
  FICHIER.tm     ouvre l&apos;éditeur sur ce template (« Editer un template »).
  FICHIER.me     demande le template à remplir, puis importe ce fichier
                 modifiable (« Insérer des images dans un template »).
  FICHIER.mirale ouvre ce projet : la page remplie, ses photos et ses réglages.
  -h, --help     affiche cette aide.
  -v, --version  affiche la version.

Les options de Qt (-platform, -style...) sont acceptées aussi.
Pour remplir des templates sans fenêtre : mirale-render --help.
</source>
        <translation>Usage: mirale [FILE.tm | FILE.me | FILE.mirale]

Makes photo-frame templates and fills them with photos.

With no file, the start window opens: create, edit or fill a template.
  FILE.tm        opens the editor on this template (“Edit a template”).
  FILE.me        asks for the template to fill, then imports this editable
                 file (“Insert images into a template”).
  FILE.mirale    opens this project: the filled page, its photos and its settings.
  -h, --help     shows this help.
  -v, --version  shows the version.

Qt&apos;s options (-platform, -style...) are accepted too.
To fill templates without a window: mirale-render --help.
</translation>
    </message>
</context>
<context>
    <name>decor_commands</name>
    <message>
        <source>Toutes les images|</source>
        <translation>All images|</translation>
    </message>
    <message>
        <source>|Image PNG|*.png</source>
        <translation>|PNG image|*.png</translation>
    </message>
    <message>
        <source>Lecture de l&apos;image...</source>
        <translation>Reading the image...</translation>
    </message>
    <message>
        <source>Cette image n&apos;a pas pu être lue :
%1</source>
        <translation>This image could not be read:
%1</translation>
    </message>
    <message>
        <source>Texte</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Recalcul des photos...</source>
        <translation>Recomputing the photos...</translation>
    </message>
    <message>
        <source>Cette photo vient d&apos;un fichier modifiable : elle ne peut être ni tournée ni retouchée.</source>
        <translation>This photo comes from an editable file: it cannot be rotated or retouched.</translation>
    </message>
    <message>
        <source>Recalcul de la photo...</source>
        <translation>Recomputing the photo...</translation>
    </message>
</context>
<context>
    <name>decor_drawing</name>
    <message>
        <source>La police « %1 » n&apos;est pas installée : « %2 » la remplace.</source>
        <translation>The font “%1” is not installed: “%2” is used instead.</translation>
    </message>
</context>
<context>
    <name>decor_history</name>
    <message>
        <source>l&apos;ajout de l&apos;image</source>
        <translation>Adding the Image</translation>
    </message>
    <message>
        <source>l&apos;ajout du texte</source>
        <translation>Adding the Text</translation>
    </message>
    <message>
        <source>la suppression du calque</source>
        <translation>Removing the Layer</translation>
    </message>
    <message>
        <source>le changement d&apos;ordre des calques</source>
        <translation>Reordering the Layers</translation>
    </message>
    <message>
        <source>le déplacement du calque</source>
        <translation>Moving the Layer</translation>
    </message>
    <message>
        <source>le redimensionnement du calque</source>
        <translation>Resizing the Layer</translation>
    </message>
    <message>
        <source>le changement du fond</source>
        <translation>Changing the Background</translation>
    </message>
    <message>
        <source>le changement de marge des photos</source>
        <translation>Changing the Photos&apos; Margin</translation>
    </message>
    <message>
        <source>le changement de bordure des photos</source>
        <translation>Changing the Photos&apos; Border</translation>
    </message>
    <message>
        <source>le changement du texte</source>
        <translation>Changing the Text</translation>
    </message>
    <message>
        <source>le changement des valeurs du projet</source>
        <translation>Changing the Project&apos;s Values</translation>
    </message>
    <message>
        <source>la rotation de la photo</source>
        <translation>Rotating the Photo</translation>
    </message>
    <message>
        <source>le miroir de la photo</source>
        <translation>Mirroring the Photo</translation>
    </message>
    <message>
        <source>le changement de teinte de la photo</source>
        <translation>Changing the Photo&apos;s Tone</translation>
    </message>
</context>
<context>
    <name>decor_options</name>
    <message>
        <source>« %1 »</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>un nom de la liste comme clRed, #RRGGBB ou $00BBGGRR</source>
        <translation>a name from the list such as clRed, #RRGGBB or $00BBGGRR</translation>
    </message>
    <message>
        <source>l&apos;option %1 est donnée deux fois</source>
        <translation>the option %1 is given twice</translation>
    </message>
    <message>
        <source>le nom de fichier %1 (option %2) contient un caractère de contrôle</source>
        <translation>the file name %1 (option %2) contains a control character</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend un nombre entier de pixels, de 0 à %2, reçu %3</source>
        <translation>the option %1 expects a whole number of pixels, from 0 to %2, got %3</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend une couleur (%2) ou une image, reçu %3</source>
        <translation>the option %1 expects a color (%2) or an image, got %3</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend LARGEUR,COULEUR (LARGEUR en pixels de 0 à %2, COULEUR %3), reçu %4</source>
        <translation>the option %1 expects WIDTH,COLOR (WIDTH in pixels from 0 to %2, COLOR %3), got %4</translation>
    </message>
    <message>
        <source>plus de %1 calques (options « --overlay » et « --text »)</source>
        <translation>more than %1 layers (options “--overlay” and “--text”)</translation>
    </message>
    <message>
        <source>texte incorrect : %1 (attendu : --text X,Y,TAILLE=TEXTE, X et Y entiers, TAILLE en points de %2 à %3)</source>
        <translation>wrong text: %1 (expected: --text X,Y,SIZE=TEXT, X and Y whole numbers, SIZE in points from %2 to %3)</translation>
    </message>
    <message>
        <source>le texte de l&apos;option %1 %2</source>
        <translation>the text of the option %1 %2</translation>
    </message>
    <message>
        <source>valeur incorrecte : %1 (attendu : --set MOT=VALEUR, MOT fait de lettres, de chiffres, de « _ » et de « - »)</source>
        <translation>wrong value: %1 (expected: --set WORD=VALUE, WORD made of letters, digits, “_” and “-”)</translation>
    </message>
    <message>
        <source>le mot %1 est donné deux fois (option %2)</source>
        <translation>the word %1 is given twice (option %2)</translation>
    </message>
    <message>
        <source>plus de %1 mots (option %2)</source>
        <translation>more than %1 words (option %2)</translation>
    </message>
    <message>
        <source>la valeur de %1 (option %2) %3</source>
        <translation>the value of %1 (option %2) %3</translation>
    </message>
    <message>
        <source>dépasse %1 caractères</source>
        <translation>is longer than %1 characters</translation>
    </message>
    <message>
        <source>contient un caractère de contrôle</source>
        <translation>contains a control character</translation>
    </message>
</context>
<context>
    <name>decor_panel</name>
    <message>
        <source>Ajouter une image…</source>
        <translation>Add an Image…</translation>
    </message>
    <message>
        <source>Ajouter un texte</source>
        <translation>Add a Text</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Monter</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>Descendre</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>Couleur du fond :</source>
        <translation>Background color:</translation>
    </message>
    <message>
        <source>Choisir…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Image du fond :</source>
        <translation>Background image:</translation>
    </message>
    <message>
        <source>Choisir une image…</source>
        <translation>Choose an Image…</translation>
    </message>
    <message>
        <source>Disposition :</source>
        <translation>Layout:</translation>
    </message>
    <message>
        <source>Couvrir|Ajuster|Mosaïque</source>
        <translation>Cover|Fit|Tile</translation>
    </message>
    <message>
        <source>Retirer l&apos;image</source>
        <translation>Remove the Image</translation>
    </message>
    <message>
        <source>Marge des photos :</source>
        <translation>Photo margin:</translation>
    </message>
    <message>
        <source>Bordure :</source>
        <translation>Border:</translation>
    </message>
    <message>
        <source>Couleur de la bordure :</source>
        <translation>Border color:</translation>
    </message>
    <message>
        <source>Coins arrondis :</source>
        <translation>Rounded corners:</translation>
    </message>
    <message>
        <source>Fichier :</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Texte :</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Champs : {date}, {heure}, {nom}, {mot}</source>
        <translation>Fields: {date}, {heure} (time), {nom} (name), {mot} (any word)</translation>
    </message>
    <message>
        <source>Police :</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Taille :</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Couleur du texte :</source>
        <translation>Text color:</translation>
    </message>
    <message>
        <source>Gras</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Italique</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Alignement :</source>
        <translation>Alignment:</translation>
    </message>
    <message>
        <source>À gauche|Centré|À droite</source>
        <translation>Left|Centered|Right</translation>
    </message>
    <message>
        <source>Rotation :</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Valeurs du projet :</source>
        <translation>Project values:</translation>
    </message>
    <message>
        <source>Image : %1</source>
        <translation>Image: %1</translation>
    </message>
    <message>
        <source>Texte : %1</source>
        <translation>Text: %1</translation>
    </message>
</context>
<context>
    <name>decor_picture</name>
    <message>
        <source>Image de décor « %1 » : %2</source>
        <translation>Decor image “%1”: %2</translation>
    </message>
</context>
<context>
    <name>drawing</name>
    <message>
        <source>Cliquez ou déposez une photo</source>
        <translation>Click or drop a photo</translation>
    </message>
</context>
<context>
    <name>editor_panel</name>
    <message>
        <source>Annuler</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rétablir</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image résultante</source>
        <translation>Save the Finished Image</translation>
    </message>
    <message>
        <source>Exporter un fichier  modifiable</source>
        <translation>Export an Editable File</translation>
    </message>
    <message>
        <source>Importer un fichier modifiable</source>
        <translation>Import an Editable File</translation>
    </message>
    <message>
        <source>Lissage des photos (qualité d&apos;impression)</source>
        <translation>Smooth photos (print quality)</translation>
    </message>
    <message>
        <source>Réglages d&apos;impression…</source>
        <translation>Print Settings…</translation>
    </message>
    <message>
        <source>Imprimer…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Zoom :</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Couleur des traits : </source>
        <translation>Line color: </translation>
    </message>
    <message>
        <source>Epaisseur : </source>
        <translation>Thickness: </translation>
    </message>
    <message>
        <source>Enregistrer le template</source>
        <translation>Save the Template</translation>
    </message>
    <message>
        <source>Enregistrer sous le template</source>
        <translation>Save the Template As…</translation>
    </message>
    <message>
        <source>Enregistrer le projet</source>
        <translation>Save the Project</translation>
    </message>
    <message>
        <source>Enregistrer le projet sous…</source>
        <translation>Save the Project As…</translation>
    </message>
    <message>
        <source>Ajouter une ligne verticale</source>
        <translation>Add a vertical line</translation>
    </message>
    <message>
        <source>Ajouter une ligne horizontale</source>
        <translation>Add a horizontal line</translation>
    </message>
    <message>
        <source>Ajouter une ligne verticale dans la case</source>
        <translation>Add a vertical line in the cell</translation>
    </message>
    <message>
        <source>Ajouter une ligne horizontale dans la case</source>
        <translation>Add a horizontal line in the cell</translation>
    </message>
    <message>
        <source>Ajouter une ligne verticale dans la sous-case</source>
        <translation>Add a vertical line in the sub-cell</translation>
    </message>
    <message>
        <source>Ajouter une ligne horizontale dans la sous-case</source>
        <translation>Add a horizontal line in the sub-cell</translation>
    </message>
    <message>
        <source>Supprimer la ligne</source>
        <translation>Delete the line</translation>
    </message>
    <message>
        <source>Type de ligne</source>
        <translation>Line type</translation>
    </message>
    <message>
        <source>Autre couleur…</source>
        <translation>Other Color…</translation>
    </message>
    <message>
        <source>Ajuster à la fenêtre</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>Épaisseur réelle</source>
        <translation>Real thickness</translation>
    </message>
    <message>
        <source>Grille…</source>
        <translation>Grid…</translation>
    </message>
</context>
<context>
    <name>equal_split</name>
    <message>
        <source>Cette case est trop petite pour %1 parts.</source>
        <translation>This cell is too small for %1 parts.</translation>
    </message>
</context>
<context>
    <name>error</name>
    <message>
        <source>disque plein</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>quota de disque dépassé</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>permission refusée</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>le disque est en lecture seule</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>dossier ou fichier introuvable</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>un élément du chemin n&apos;est pas un dossier</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>c&apos;est un dossier</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>nom de fichier trop long</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>fichier trop grand pour ce disque</source>
        <translation>file too large for this disk</translation>
    </message>
    <message>
        <source>erreur matérielle du disque</source>
        <translation>disk hardware error</translation>
    </message>
    <message>
        <source>trop de fichiers ouverts</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>fichier en cours d&apos;utilisation</source>
        <translation>file in use</translation>
    </message>
    <message>
        <source>trop de liens symboliques</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>erreur du système (%1)</source>
        <translation>system error (%1)</translation>
    </message>
    <message>
        <source>erreur inconnue</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Mémoire insuffisante.</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour enregistrer l&apos;image.</source>
        <translation>Not enough memory to save the image.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour imprimer.</source>
        <translation>Not enough memory to print.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour imprimer la page.</source>
        <translation>Not enough memory to print the page.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour ouvrir le projet.</source>
        <translation>Not enough memory to open the project.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour l&apos;image %1.</source>
        <translation>Not enough memory for the image %1.</translation>
    </message>
    <message>
        <source>Erreur inconnue.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>exclusive_files</name>
    <message>
        <source>Impossible de déplacer « %1 » vers « %2 » : %3.</source>
        <translation>Cannot move “%1” to “%2”: %3.</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire dans le dossier « %1 » : %2.</source>
        <translation>Cannot write in the folder “%1”: %2.</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire dans le dossier « %1 » : aucun nom de fichier libre.</source>
        <translation>Cannot write in the folder “%1”: no free file name.</translation>
    </message>
</context>
<context>
    <name>file_identity</name>
    <message>
        <source>La sortie « %1 » est aussi %2 : un fichier lu n&apos;est jamais remplacé.</source>
        <translation>The output “%1” is also %2: a file that is read is never replaced.</translation>
    </message>
</context>
<context>
    <name>file_read</name>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire (périphérique, tube...)</source>
        <translation>it is not a regular file (device, pipe...)</translation>
    </message>
    <message>
        <source>Impossible de lire le fichier « %1 » : %2.</source>
        <translation>Cannot read the file “%1”: %2.</translation>
    </message>
</context>
<context>
    <name>file_write</name>
    <message>
        <source>Impossible d&apos;écrire le fichier « %1 » : %2.</source>
        <translation>Cannot write the file “%1”: %2.</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire (périphérique, tube...)</source>
        <translation>it is not a regular file (device, pipe...)</translation>
    </message>
</context>
<context>
    <name>framing</name>
    <message>
        <source>Résolution faible : %1 dpi à l&apos;impression (%2 dpi demandés)</source>
        <translation>Low resolution: %1 dpi in print (%2 dpi wanted)</translation>
    </message>
</context>
<context>
    <name>grid_commands</name>
    <message>
        <source>la grille</source>
        <translation>the grid</translation>
    </message>
    <message>
        <source>La page a déjà des lignes. La grille doit-elle les remplacer, ou s&apos;y ajouter ?</source>
        <translation>The page already has lines. Should the grid replace them, or be added to them?</translation>
    </message>
    <message>
        <source>Remplacer les lignes</source>
        <translation>Replace the lines</translation>
    </message>
    <message>
        <source>Ajouter la grille</source>
        <translation>Add the grid</translation>
    </message>
    <message>
        <source>Grille</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Nombre de rangées :</source>
        <translation>Number of rows:</translation>
    </message>
    <message>
        <source>Nombre de colonnes :</source>
        <translation>Number of columns:</translation>
    </message>
    <message>
        <source>La page est trop petite pour une grille de %1 × %2 cases.</source>
        <translation>The page is too small for a grid of %1 × %2 cells.</translation>
    </message>
</context>
<context>
    <name>heif_decoder</name>
    <message>
        <source>image composée d&apos;éléments qui n&apos;en sont pas</source>
        <translation>an image made of items that are not images</translation>
    </message>
    <message>
        <source>image décodée de %1 x %2 pixels, %3 x %4 annoncés</source>
        <translation>image decoded at %1 x %2 pixels, %3 x %4 announced</translation>
    </message>
</context>
<context>
    <name>history</name>
    <message>
        <source>le remplacement de la photo</source>
        <translation>Replacing the Photo</translation>
    </message>
    <message>
        <source>l&apos;ajout de la ligne</source>
        <translation>Adding the Line</translation>
    </message>
    <message>
        <source>la suppression de la ligne</source>
        <translation>Deleting the Line</translation>
    </message>
    <message>
        <source>le changement de couleur</source>
        <translation>Changing the Color</translation>
    </message>
    <message>
        <source>le changement d&apos;épaisseur</source>
        <translation>Changing the Thickness</translation>
    </message>
    <message>
        <source>le placement de la photo</source>
        <translation>Placing the Photo</translation>
    </message>
    <message>
        <source>le retrait de la photo</source>
        <translation>Removing the Photo</translation>
    </message>
    <message>
        <source>l&apos;import du fichier modifiable</source>
        <translation>Importing the Editable File</translation>
    </message>
    <message>
        <source>le recalcul des photos</source>
        <translation>Recomputing the Photos</translation>
    </message>
    <message>
        <source>le placement des photos</source>
        <translation>Placing the Photos</translation>
    </message>
    <message>
        <source>le déplacement de la photo</source>
        <translation>Moving the Photo</translation>
    </message>
    <message>
        <source>l&apos;échange des photos</source>
        <translation>Swapping the Photos</translation>
    </message>
    <message>
        <source>le cadrage de la photo</source>
        <translation>Framing the Photo</translation>
    </message>
</context>
<context>
    <name>history_actions</name>
    <message>
        <source>Annuler</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Rétablir</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>jpeg_encoder</name>
    <message>
        <source>Erreur de l&apos;encodeur JPEG : %1</source>
        <translation>JPEG encoder error: %1</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture de l&apos;image : %1.</source>
        <translation>Error writing the image: %1.</translation>
    </message>
</context>
<context>
    <name>jpeg_photo</name>
    <message>
        <source>JPEG sans perte</source>
        <translation>lossless JPEG</translation>
    </message>
    <message>
        <source>JPEG hiérarchique</source>
        <translation>hierarchical JPEG</translation>
    </message>
</context>
<context>
    <name>launcher_window</name>
    <message>
        <source>Créer un template</source>
        <translation>Create a Template</translation>
    </message>
    <message>
        <source>Editer un template</source>
        <translation>Edit a Template</translation>
    </message>
    <message>
        <source>Insérer des images dans un template</source>
        <translation>Insert Images into a Template</translation>
    </message>
    <message>
        <source>Ouvrir un projet</source>
        <translation>Open a Project</translation>
    </message>
    <message>
        <source>Fichiers récents :</source>
        <translation>Recent files:</translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Ouvert pour</source>
        <translation>Opened for</translation>
    </message>
    <message>
        <source>Nouveau à partir d&apos;un modèle…</source>
        <translation>New from a ready template…</translation>
    </message>
</context>
<context>
    <name>line_adding</name>
    <message>
        <source>Ce n&apos;est pas une case !</source>
        <translation>This is not a cell!</translation>
    </message>
    <message>
        <source>Erreur ! Ce n&apos;est pas une sous-case !</source>
        <translation>Error! This is not a sub-cell!</translation>
    </message>
    <message>
        <source>Le template compte déjà %1 lignes : impossible d&apos;en ajouter une autre.</source>
        <translation>The template already has %1 lines: no more can be added.</translation>
    </message>
    <message>
        <source>Cette action n&apos;ajoute pas de ligne.</source>
        <translation>This action adds no line.</translation>
    </message>
</context>
<context>
    <name>line_deletion</name>
    <message>
        <source>Erreur ! Des cases sont associées ! Supprimez les cases d&apos;abord !</source>
        <translation>Error! Cells depend on this line! Delete the cells first!</translation>
    </message>
    <message>
        <source>Erreur ! Des sous-cases sont associées ! Supprimez les sous-cases d&apos;abord !</source>
        <translation>Error! Sub-cells depend on this line! Delete the sub-cells first!</translation>
    </message>
    <message>
        <source>Supprimer cette ligne ?</source>
        <translation>Delete this line?</translation>
    </message>
</context>
<context>
    <name>line_identification</name>
    <message>
        <source>Ligne verticale !</source>
        <translation>Vertical line!</translation>
    </message>
    <message>
        <source>Ligne horizontale !</source>
        <translation>Horizontal line!</translation>
    </message>
    <message>
        <source>Ligne de case</source>
        <translation>Cell line</translation>
    </message>
    <message>
        <source>Ligne de sous-case</source>
        <translation>Sub-cell line</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>mirale : %1
%2</source>
        <translation>mirale: %1
%2</translation>
    </message>
    <message>
        <source>mirale-render : %1
Essayez « mirale-render --help ».
</source>
        <translation>mirale-render: %1
Try “mirale-render --help”.
</translation>
    </message>
</context>
<context>
    <name>mirale::DecorController</name>
    <message>
        <source>Couleur du fond</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>Couleur de la bordure</source>
        <translation>Border Color</translation>
    </message>
    <message>
        <source>Couleur du texte</source>
        <translation>Text Color</translation>
    </message>
</context>
<context>
    <name>mirale::DecorPanel</name>
    <message>
        <source>Mot</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Décor</source>
        <translation>Decor</translation>
    </message>
    <message>
        <source>Fond</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
</context>
<context>
    <name>mirale::EditorWindow</name>
    <message>
        <source>Couleur des traits</source>
        <translation>Line Color</translation>
    </message>
</context>
<context>
    <name>mirale::LauncherWindow</name>
    <message>
        <source>Le fichier « %1 » est introuvable : il est retiré des fichiers récents.</source>
        <translation>The file “%1” cannot be found: it is removed from the recent files.</translation>
    </message>
    <message>
        <source>Insérer des images</source>
        <translation>Insert images</translation>
    </message>
    <message>
        <source>Editer</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Projet</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Fichier introuvable</source>
        <translation>File not found</translation>
    </message>
</context>
<context>
    <name>mirale::PageSizeDialog</name>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Personnalisé</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>output_clash</name>
    <message>
        <source>« %1 » est le fichier du template ouvert : choisissez un autre fichier.</source>
        <translation>“%1” is the file of the open template: choose another file.</translation>
    </message>
    <message>
        <source>« %1 » est le fichier d&apos;une photo placée : choisissez un autre fichier.</source>
        <translation>“%1” is the file of a placed photo: choose another file.</translation>
    </message>
</context>
<context>
    <name>package</name>
    <message>
        <source>Impossible de supprimer %1.</source>
        <translation>Cannot delete %1.</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier %1.</source>
        <translation>Cannot create the folder %1.</translation>
    </message>
    <message>
        <source>Impossible d&apos;enregistrer l&apos;image %1 en BMP.</source>
        <translation>Cannot save the image %1 as BMP.</translation>
    </message>
    <message>
        <source>L&apos;image %1 n&apos;est pas un fichier BMP lisible.</source>
        <translation>The image %1 is not a readable BMP file.</translation>
    </message>
    <message>
        <source>L&apos;image %1 annonce %2 x %3 pixels mais ne contient que %4 octets de données.</source>
        <translation>The image %1 announces %2 x %3 pixels but holds only %4 bytes of data.</translation>
    </message>
    <message>
        <source>Les images du paquet sont trop grandes pour être ouvertes ensemble.</source>
        <translation>The package&apos;s images are too large to be opened together.</translation>
    </message>
    <message>
        <source>L&apos;image %1 est trop grande (%2 x %3).</source>
        <translation>The image %1 is too large (%2 x %3).</translation>
    </message>
    <message>
        <source>Le dossier personnel est inconnu (la variable HOME n&apos;est pas définie) : impossible de choisir le dossier de travail.</source>
        <translation>The home folder is unknown (HOME is not set): no working folder can be chosen.</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier de travail %1.</source>
        <translation>Cannot create the working folder %1.</translation>
    </message>
    <message>
        <source>La ligne %1 de images.txt est incorrecte : « %2 ».</source>
        <translation>Line %1 of images.txt is wrong: “%2”.</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier %1/images.</source>
        <translation>Cannot create the folder %1/images.</translation>
    </message>
    <message>
        <source>Le paquet ne contient pas images.txt.</source>
        <translation>The package has no images.txt.</translation>
    </message>
    <message>
        <source>L&apos;image %1 manque dans le paquet.</source>
        <translation>The image %1 is missing from the package.</translation>
    </message>
    <message>
        <source>Erreur à l&apos;import !
</source>
        <translation>Import failed!
</translation>
    </message>
    <message>
        <source>Erreur à l&apos;export !
</source>
        <translation>Export failed!
</translation>
    </message>
</context>
<context>
    <name>package_commands</name>
    <message>
        <source>Export en cours…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>Exporté !</source>
        <translation>Exported!</translation>
    </message>
    <message>
        <source>Ce fichier modifiable n&apos;a pas été fait pour ce template : %1.
Importer quand même ?</source>
        <translation>This editable file was not made for this template: %1.
Import anyway?</translation>
    </message>
    <message>
        <source>Import en cours…</source>
        <translation>Importing…</translation>
    </message>
    <message>
        <source>Importé !</source>
        <translation>Imported!</translation>
    </message>
    <message>
        <source>Fichier modifiable Mirale|*.me</source>
        <translation>Mirale editable file|*.me</translation>
    </message>
</context>
<context>
    <name>package_fit</name>
    <message>
        <source>(hors de la page, ou sans case à cet endroit)</source>
        <translation>(off the page, or with no cell there)</translation>
    </message>
    <message>
        <source>sa photo ne correspond à aucune case de ce template %1</source>
        <translation>its photo matches no cell of this template %1</translation>
    </message>
    <message>
        <source>1 photo sur %1 ne correspond à aucune case de ce template %2</source>
        <translation>1 photo of %1 matches no cell of this template %2</translation>
    </message>
    <message>
        <source>%1 photos sur %2 ne correspondent à aucune case de ce template %3</source>
        <translation>%1 photos of %2 match no cell of this template %3</translation>
    </message>
</context>
<context>
    <name>page_printing</name>
    <message>
        <source>Impossible d&apos;imprimer la page.</source>
        <translation>Cannot print the page.</translation>
    </message>
    <message>
        <source>le fichier PDF écrit est incomplet</source>
        <translation>the PDF file written is incomplete</translation>
    </message>
    <message>
        <source>échec de l&apos;impression</source>
        <translation>printing failed</translation>
    </message>
    <message>
        <source>Aucune page à imprimer : ouvrez d&apos;abord un template.</source>
        <translation>No page to print: open a template first.</translation>
    </message>
    <message>
        <source>Impression en cours...</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>Imprimé !</source>
        <translation>Printed!</translation>
    </message>
</context>
<context>
    <name>page_runs</name>
    <message>
        <source>, %1 en échec</source>
        <translation>, %1 failed</translation>
    </message>
    <message numerus="yes">
        <source>%n projet(s) sur %1 n&apos;ont pas été écrits.</source>
        <translation>
            <numerusform>%n project of %1 was not written.</numerusform>
            <numerusform>%n projects of %1 were not written.</numerusform>
        </translation>
    </message>
    <message>
        <source>Plus aucun numéro de page libre dans « %1 » : « %2 » porte le dernier numéro permis (%3) ou un plus grand.</source>
        <translation>No free page number left in “%1”: “%2” has the last number allowed (%3) or a higher one.</translation>
    </message>
    <message>
        <source>Le projet « %1 » n&apos;est pas écrit : un fichier de ce nom existe déjà, et il n&apos;est jamais remplacé.</source>
        <translation>The project “%1” is not written: a file of that name already exists, and it is never replaced.</translation>
    </message>
    <message>
        <source>Le fichier de travaux « %1 » dépasse %2 Mio : coupez-le en plusieurs fichiers, chacun rendu par son propre --batch.</source>
        <translation>The jobs file “%1” is larger than %2 MiB: split it into several files, each rendered by its own --batch.</translation>
    </message>
    <message>
        <source>Le fichier de travaux « %1 » : %2</source>
        <translation>The jobs file “%1”: %2</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier « %1 ».</source>
        <translation>Cannot create the folder “%1”.</translation>
    </message>
    <message>
        <source>ligne %1</source>
        <translation>line %1</translation>
    </message>
    <message numerus="yes">
        <source>%n ligne(s) sur %1 de « %2 » n&apos;ont pas été rendues.</source>
        <translation>
            <numerusform>%n line of %1 in “%2” was not rendered.</numerusform>
            <numerusform>%n lines of %1 in “%2” were not rendered.</numerusform>
        </translation>
    </message>
    <message>
        <source>Le template n&apos;a aucune case libre.</source>
        <translation>The template has no free cell.</translation>
    </message>
    <message numerus="yes">
        <source>%n page(s) sur %1 n&apos;ont pas été rendues.</source>
        <translation>
            <numerusform>%n page of %1 was not rendered.</numerusform>
            <numerusform>%n pages of %1 were not rendered.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>page_scene</name>
    <message>
        <source>Position : %1, %2 pixels</source>
        <translation>Position: %1, %2 pixels</translation>
    </message>
</context>
<context>
    <name>page_size_dialog</name>
    <message>
        <source>Définition de la taille du template :</source>
        <translation>Size of the template:</translation>
    </message>
    <message>
        <source>Largeur :</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Hauteur :</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Format :</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Unité :</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>Résolution :</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>Définition de la taille du template</source>
        <translation>Template Size</translation>
    </message>
    <message>
        <source>%1 paysage</source>
        <translation>%1 landscape</translation>
    </message>
</context>
<context>
    <name>photo_commands</name>
    <message>
        <source>Placement de la photo...</source>
        <translation>Placing the photo...</translation>
    </message>
    <message>
        <source>Ce fichier n&apos;a pas pu être placé :
« %1 » : %2</source>
        <translation>This file could not be placed:
“%1”: %2</translation>
    </message>
    <message>
        <source>Ce fichier n&apos;a pas pu être placé :</source>
        <translation>This file could not be placed:</translation>
    </message>
    <message>
        <source>Ces fichiers n&apos;ont pas pu être placés :</source>
        <translation>These files could not be placed:</translation>
    </message>
    <message>
        <source>Il ne reste pas de case vide pour cette photo :</source>
        <translation>No empty cell is left for this photo:</translation>
    </message>
    <message>
        <source>Il ne reste pas de case vide pour ces %1 photos :</source>
        <translation>No empty cell is left for these %1 photos:</translation>
    </message>
    <message>
        <source>Placement des photos...</source>
        <translation>Placing the photos...</translation>
    </message>
    <message>
        <source>Cette photo vient d&apos;un fichier modifiable : elle peut être retirée, remplacée ou déplacée, mais pas recadrée.</source>
        <translation>This photo comes from an editable file: it can be removed, replaced or moved, but not reframed.</translation>
    </message>
    <message>
        <source>Cadrage de la photo...</source>
        <translation>Framing the photo...</translation>
    </message>
    <message>
        <source>Image JPEG|*.jpg|Image JPEG|*.jpeg</source>
        <translation>JPEG image|*.jpg|JPEG image|*.jpeg</translation>
    </message>
    <message>
        <source>Enregistrement de l&apos;image résultante...</source>
        <translation>Saving the finished image...</translation>
    </message>
    <message>
        <source>Enregistré !</source>
        <translation>Saved!</translation>
    </message>
    <message>
        <source>1 photo sera imprimée sous %1 dpi. Enregistrer quand même ?</source>
        <translation>1 photo will print below %1 dpi. Save anyway?</translation>
    </message>
    <message>
        <source>%1 photos seront imprimées sous %2 dpi. Enregistrer quand même ?</source>
        <translation>%1 photos will print below %2 dpi. Save anyway?</translation>
    </message>
</context>
<context>
    <name>photo_errors</name>
    <message>
        <source>Ce fichier n&apos;est pas une photo reconnue.</source>
        <translation>This file is not a photo this program reads.</translation>
    </message>
    <message>
        <source>Le fichier est vide : ce n&apos;est pas une photo.</source>
        <translation>The file is empty: it is not a photo.</translation>
    </message>
    <message>
        <source>La photo est tronquée.</source>
        <translation>The photo is cut short.</translation>
    </message>
    <message>
        <source>Format de photo non pris en charge (%1).</source>
        <translation>Unsupported photo format (%1).</translation>
    </message>
    <message>
        <source>Photo trop grande : %1 x %2 pixels.</source>
        <translation>Photo too large: %1 x %2 pixels.</translation>
    </message>
    <message>
        <source>Photo trop grande.</source>
        <translation>Photo too large.</translation>
    </message>
    <message>
        <source>La photo est endommagée.</source>
        <translation>The photo is damaged.</translation>
    </message>
    <message>
        <source>
Détail : </source>
        <translation>
Detail: </translation>
    </message>
    <message>
        <source>Photo illisible : %1.</source>
        <translation>Unreadable photo: %1.</translation>
    </message>
    <message>
        <source>C&apos;est un dossier, pas une photo.</source>
        <translation>This is a folder, not a photo.</translation>
    </message>
    <message>
        <source>Ce n&apos;est pas un fichier ordinaire (périphérique, tube...).</source>
        <translation>This is not a regular file (device, pipe...).</translation>
    </message>
    <message>
        <source>Case trop grande : %1 x %2 pixels.</source>
        <translation>Cell too large: %1 x %2 pixels.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour la photo.</source>
        <translation>Not enough memory for the photo.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour les photos.</source>
        <translation>Not enough memory for the photos.</translation>
    </message>
</context>
<context>
    <name>photo_format</name>
    <message>
        <source>Toutes les photos|</source>
        <translation>All photos|</translation>
    </message>
    <message>
        <source>|Image JPEG|*.jpg|Image JPEG|*.jpeg</source>
        <translation>|JPEG image|*.jpg|JPEG image|*.jpeg</translation>
    </message>
</context>
<context>
    <name>print_commands</name>
    <message>
        <source>Cette photo n&apos;a pas pu être recalculée et garde ses pixels :</source>
        <translation>This photo could not be recomputed and keeps its pixels:</translation>
    </message>
    <message>
        <source>Ces photos n&apos;ont pas pu être recalculées et gardent leurs pixels :</source>
        <translation>These photos could not be recomputed and keep their pixels:</translation>
    </message>
    <message>
        <source>1 photo importée d&apos;un fichier modifiable garde ses pixels.</source>
        <translation>1 photo imported from an editable file keeps its pixels.</translation>
    </message>
    <message>
        <source>%1 photos importées d&apos;un fichier modifiable gardent leurs pixels.</source>
        <translation>%1 photos imported from an editable file keep their pixels.</translation>
    </message>
    <message>
        <source>Recalcul des photos...</source>
        <translation>Recomputing the photos...</translation>
    </message>
</context>
<context>
    <name>print_settings</name>
    <message>
        <source>La qualité JPEG doit être comprise entre %1 et %2.</source>
        <translation>The JPEG quality must be between %1 and %2.</translation>
    </message>
    <message>
        <source>La résolution d&apos;impression doit être comprise entre %1 et %2 points par pouce.</source>
        <translation>The print resolution must be between %1 and %2 dots per inch.</translation>
    </message>
    <message>
        <source>Le sous-échantillonnage des couleurs doit être 4:2:0 ou 4:4:4.</source>
        <translation>The chroma subsampling must be 4:2:0 or 4:4:4.</translation>
    </message>
</context>
<context>
    <name>print_settings_dialog</name>
    <message>
        <source>Réglages d&apos;impression</source>
        <translation>Print Settings</translation>
    </message>
    <message>
        <source>4:4:4 (traits fins colorés)</source>
        <translation>4:4:4 (fine colored lines)</translation>
    </message>
    <message>
        <source>Lissage des photos (qualité d&apos;impression)</source>
        <translation>Smooth photos (print quality)</translation>
    </message>
    <message>
        <source>Qualité JPEG :</source>
        <translation>JPEG quality:</translation>
    </message>
    <message>
        <source>Sous-échantillonnage des couleurs :</source>
        <translation>Chroma subsampling:</translation>
    </message>
    <message>
        <source>Résolution d&apos;impression (points par pouce) :</source>
        <translation>Print resolution (dots per inch):</translation>
    </message>
    <message>
        <source>Résolution minimale des photos (points par pouce) :</source>
        <translation>Lowest photo resolution (dots per inch):</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>print_units</name>
    <message>
        <source>A4 portrait</source>
        <translation>A4 portrait</translation>
    </message>
    <message>
        <source>A4 paysage</source>
        <translation>A4 landscape</translation>
    </message>
    <message>
        <source>Bandelette 5 × 15 cm</source>
        <translation>Photo strip 5 × 15 cm</translation>
    </message>
    <message>
        <source>Carré 20 × 20 cm</source>
        <translation>Square 20 × 20 cm</translation>
    </message>
    <message>
        <source>Carré 30 × 30 cm</source>
        <translation>Square 30 × 30 cm</translation>
    </message>
    <message>
        <source>Trop grand à %1 dpi : %2 pixels (%3 au plus).</source>
        <translation>Too large at %1 dpi: %2 pixels (%3 at most).</translation>
    </message>
    <message>
        <source>Trop petit à %1 dpi : %2 pixels (%3 au moins).</source>
        <translation>Too small at %1 dpi: %2 pixels (%3 at least).</translation>
    </message>
</context>
<context>
    <name>project_commands</name>
    <message>
        <source>Erreur à l&apos;enregistrement du projet !
%1</source>
        <translation>The project could not be saved!
%1</translation>
    </message>
    <message>
        <source>Enregistrement du projet…</source>
        <translation>Saving the project…</translation>
    </message>
    <message>
        <source>Projet enregistré !</source>
        <translation>Project saved!</translation>
    </message>
    <message>
        <source>Ouverture du projet…</source>
        <translation>Opening the project…</translation>
    </message>
    <message>
        <source>fr</source>
        <translation>en_US</translation>
    </message>
    <message>
        <source>Des modifications non enregistrées ont été retrouvées (%1 à %2). Les récupérer ?</source>
        <translation>Unsaved changes were found (%1 at %2). Recover them?</translation>
    </message>
</context>
<context>
    <name>project_decor</name>
    <message>
        <source>valeur incorrecte pour %1</source>
        <translation>wrong value for %1</translation>
    </message>
    <message>
        <source>le cadre d&apos;un calque</source>
        <translation>a layer&apos;s frame</translation>
    </message>
    <message>
        <source>image du décor introuvable « %1 »</source>
        <translation>decor image not found “%1”</translation>
    </message>
    <message>
        <source>la couleur du fond</source>
        <translation>the background color</translation>
    </message>
    <message>
        <source>le fond</source>
        <translation>the background</translation>
    </message>
    <message>
        <source>le style des photos</source>
        <translation>the photos&apos; style</translation>
    </message>
    <message>
        <source>la couleur des bordures</source>
        <translation>the border color</translation>
    </message>
    <message>
        <source>un texte</source>
        <translation>a text</translation>
    </message>
    <message>
        <source>la taille d&apos;un texte</source>
        <translation>a text&apos;s size</translation>
    </message>
    <message>
        <source>la couleur d&apos;un texte</source>
        <translation>a text&apos;s color</translation>
    </message>
    <message>
        <source>calque mal décrit</source>
        <translation>badly described layer</translation>
    </message>
    <message>
        <source>calques mal décrits</source>
        <translation>badly described layers</translation>
    </message>
    <message>
        <source>%1 calques, plus que les %2 qu&apos;une page peut avoir</source>
        <translation>%1 layers, more than the %2 a page can have</translation>
    </message>
    <message>
        <source>valeurs des textes mal décrites</source>
        <translation>badly described text values</translation>
    </message>
    <message>
        <source>valeur incorrecte pour un mot des textes</source>
        <translation>wrong value for a word of the texts</translation>
    </message>
    <message>
        <source>%1 mal décrit</source>
        <translation>%1 badly described</translation>
    </message>
    <message>
        <source>décor</source>
        <translation>decor</translation>
    </message>
    <message>
        <source>style des photos</source>
        <translation>photos&apos; style</translation>
    </message>
    <message>
        <source>aspect d&apos;une photo</source>
        <translation>a photo&apos;s look</translation>
    </message>
    <message>
        <source>l&apos;aspect d&apos;une photo</source>
        <translation>a photo&apos;s look</translation>
    </message>
</context>
<context>
    <name>project_file</name>
    <message>
        <source>Ce fichier n&apos;est pas un projet Mirale.</source>
        <translation>This file is not a Mirale project.</translation>
    </message>
    <message>
        <source>Impossible d&apos;enregistrer les pixels d&apos;une photo.</source>
        <translation>Cannot save a photo&apos;s pixels.</translation>
    </message>
    <message>
        <source>trop d&apos;éléments</source>
        <translation>too many entries</translation>
    </message>
    <message>
        <source>élément illisible</source>
        <translation>unreadable entry</translation>
    </message>
    <message>
        <source>élément chiffré « %1 »</source>
        <translation>encrypted entry “%1”</translation>
    </message>
    <message>
        <source>compression inconnue pour « %1 »</source>
        <translation>unknown compression for “%1”</translation>
    </message>
    <message>
        <source>« %1 » annonce %2 octets, le fichier n&apos;en a que %3</source>
        <translation>“%1” announces %2 bytes, the file has only %3</translation>
    </message>
    <message>
        <source>Le projet est trop grand pour être ouvert.</source>
        <translation>The project is too large to be opened.</translation>
    </message>
    <message>
        <source>« %1 » se décompresse trop loin</source>
        <translation>“%1” decompresses too far</translation>
    </message>
    <message>
        <source>« %1 » y est deux fois</source>
        <translation>“%1” is in it twice</translation>
    </message>
    <message>
        <source>« %1 » illisible (%2)</source>
        <translation>“%1” unreadable (%2)</translation>
    </message>
    <message>
        <source>« %1 » n&apos;a pas la taille annoncée</source>
        <translation>“%1” does not have the size announced</translation>
    </message>
    <message>
        <source>la résolution</source>
        <translation>the resolution</translation>
    </message>
    <message>
        <source>la qualité</source>
        <translation>the quality</translation>
    </message>
    <message>
        <source>valeur incorrecte pour le sous-échantillonnage</source>
        <translation>wrong value for the subsampling</translation>
    </message>
    <message>
        <source>valeur incorrecte pour le lissage</source>
        <translation>wrong value for the smoothing</translation>
    </message>
    <message>
        <source>la résolution minimale</source>
        <translation>the lowest resolution</translation>
    </message>
    <message>
        <source>photo mal décrite</source>
        <translation>badly described photo</translation>
    </message>
    <message>
        <source>le rectangle d&apos;une photo</source>
        <translation>a photo&apos;s rectangle</translation>
    </message>
    <message>
        <source>photo introuvable « %1 »</source>
        <translation>photo not found “%1”</translation>
    </message>
    <message>
        <source>le cadrage</source>
        <translation>the framing</translation>
    </message>
    <message>
        <source>image « %1 » illisible</source>
        <translation>image “%1” unreadable</translation>
    </message>
    <message>
        <source>image « %1 » trop grande</source>
        <translation>image “%1” too large</translation>
    </message>
    <message>
        <source>image « %1 » illisible (%2)</source>
        <translation>image “%1” unreadable (%2)</translation>
    </message>
    <message>
        <source>Les photos du projet sont trop grandes pour être ouvertes ensemble.</source>
        <translation>The project&apos;s photos are too large to be opened together.</translation>
    </message>
    <message>
        <source>ses %1 photos sont plus nombreuses que les cases de son template</source>
        <translation>its %1 photos outnumber the cells of its template</translation>
    </message>
    <message>
        <source>ses photos couvrent plus que sa page</source>
        <translation>its photos cover more than its page</translation>
    </message>
    <message>
        <source>description illisible (%1)</source>
        <translation>unreadable description (%1)</translation>
    </message>
    <message>
        <source>le format</source>
        <translation>the format</translation>
    </message>
    <message>
        <source>Ce projet a été enregistré par une version plus récente de Mirale (format %1, celle-ci lit le format %2) : mettez Mirale à jour pour l&apos;ouvrir.</source>
        <translation>This project was saved by a newer version of Mirale (format %1, this one reads format %2): update Mirale to open it.</translation>
    </message>
    <message>
        <source>La photo « %1 » du projet est endommagée : ses octets ne correspondent pas à leur empreinte SHA-256.</source>
        <translation>The project&apos;s photo “%1” is damaged: its bytes do not match their SHA-256 fingerprint.</translation>
    </message>
    <message>
        <source>Image de décor « %1 » : %2</source>
        <translation>Decor image “%1”: %2</translation>
    </message>
    <message>
        <source>Les images du décor du projet sont trop grandes pour être ouvertes avec ses photos.</source>
        <translation>The project&apos;s decor images are too large to be opened with its photos.</translation>
    </message>
    <message>
        <source>L&apos;image de décor « %1 » du projet est endommagée : ses octets ne correspondent pas à leur empreinte SHA-256.</source>
        <translation>The project&apos;s decor image “%1” is damaged: its bytes do not match their SHA-256 fingerprint.</translation>
    </message>
    <message>
        <source>« %1 » manque</source>
        <translation>“%1” is missing</translation>
    </message>
    <message>
        <source>« %1 » est trop grand</source>
        <translation>“%1” is too large</translation>
    </message>
    <message>
        <source>son template est incorrect</source>
        <translation>its template is wrong</translation>
    </message>
    <message>
        <source>son répertoire ne correspond pas à ses éléments</source>
        <translation>its directory does not match its entries</translation>
    </message>
    <message>
        <source>Erreur à l&apos;ouverture du projet !
</source>
        <translation>The project could not be opened!
</translation>
    </message>
</context>
<context>
    <name>project_json</name>
    <message>
        <source>Le projet est endommagé : %1.</source>
        <translation>The project is damaged: %1.</translation>
    </message>
    <message>
        <source>valeur incorrecte pour %1</source>
        <translation>wrong value for %1</translation>
    </message>
</context>
<context>
    <name>qt_decoder</name>
    <message>
        <source>%1 : module d&apos;images de Qt absent</source>
        <translation>%1: Qt&apos;s image plugin is missing</translation>
    </message>
    <message>
        <source>image décodée de %1 x %2 pixels, %3 x %4 annoncés</source>
        <translation>image decoded at %1 x %2 pixels, %3 x %4 announced</translation>
    </message>
</context>
<context>
    <name>qt_prompts</name>
    <message>
        <source>Ouvrir un template</source>
        <translation>Open a Template</translation>
    </message>
    <message>
        <source>Enregistrer le template</source>
        <translation>Save the Template</translation>
    </message>
    <message>
        <source>Choisir une photo</source>
        <translation>Choose a Photo</translation>
    </message>
    <message>
        <source>Choisir une image du décor</source>
        <translation>Choose a Decor Image</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image résultante</source>
        <translation>Save the Finished Image</translation>
    </message>
    <message>
        <source>Exporter un fichier modifiable</source>
        <translation>Export an Editable File</translation>
    </message>
    <message>
        <source>Importer un fichier modifiable</source>
        <translation>Import an Editable File</translation>
    </message>
    <message>
        <source>Ouvrir un projet</source>
        <translation>Open a Project</translation>
    </message>
    <message>
        <source>Enregistrer le projet</source>
        <translation>Save the Project</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Diviser en parts égales</source>
        <translation>Split into Equal Parts</translation>
    </message>
    <message>
        <source>Côte à côte (lignes verticales)</source>
        <translation>Side by side (vertical lines)</translation>
    </message>
    <message>
        <source>L&apos;une sous l&apos;autre (lignes horizontales)</source>
        <translation>One above the other (horizontal lines)</translation>
    </message>
    <message>
        <source>Nombre de parts :</source>
        <translation>Number of parts:</translation>
    </message>
    <message>
        <source>Parts :</source>
        <translation>Parts:</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Mise en page</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>Ajuster la page à la feuille</source>
        <translation>Fit the page to the paper</translation>
    </message>
    <message>
        <source>Sinon, la page est imprimée à sa taille réelle (sa résolution d&apos;impression), au centre de la feuille.</source>
        <translation>Otherwise the page is printed at its real size (its print resolution), in the middle of the paper.</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ne pas enregistrer</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Récupérer</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Plus tard</source>
        <translation>Later</translation>
    </message>
</context>
<context>
    <name>ready_templates</name>
    <message>
        <source>2 × 2 sur A4</source>
        <translation>2 × 2 on A4</translation>
    </message>
    <message>
        <source>3 × 3 sur A4</source>
        <translation>3 × 3 on A4</translation>
    </message>
    <message>
        <source>2 × 3 sur A4</source>
        <translation>2 × 3 on A4</translation>
    </message>
    <message>
        <source>Quatre photos sur 10 × 15 cm</source>
        <translation>Four photos on 10 × 15 cm</translation>
    </message>
    <message>
        <source>Bande de quatre sur 5 × 15 cm</source>
        <translation>Strip of four on 5 × 15 cm</translation>
    </message>
    <message>
        <source>Photos d&apos;identité 35 × 45 mm</source>
        <translation>Passport photos 35 × 45 mm</translation>
    </message>
</context>
<context>
    <name>recovery</name>
    <message>
        <source>Impossible de créer le dossier de récupération %1.</source>
        <translation>Cannot create the recovery folder %1.</translation>
    </message>
</context>
<context>
    <name>render_job</name>
    <message>
        <source>Une photo du projet</source>
        <translation>A photo of the project</translation>
    </message>
    <message>
        <source>Le fichier modifiable « %1 » n&apos;a pas été fait pour ce template : %2. L&apos;option « --force-package » l&apos;importe quand même.</source>
        <translation>The editable file “%1” was not made for this template: %2. The option “--force-package” imports it anyway.</translation>
    </message>
    <message>
        <source> Rien n&apos;est écrit (--cycle commence une nouvelle page).</source>
        <translation> Nothing is written (--cycle starts a new page).</translation>
    </message>
    <message>
        <source>le projet « %1 »</source>
        <translation>the project “%1”</translation>
    </message>
    <message>
        <source>le template « %1 »</source>
        <translation>the template “%1”</translation>
    </message>
    <message>
        <source>le fichier modifiable « %1 »</source>
        <translation>the editable file “%1”</translation>
    </message>
    <message>
        <source>le fichier de travaux « %1 »</source>
        <translation>the jobs file “%1”</translation>
    </message>
    <message>
        <source>l&apos;image de décor « %1 »</source>
        <translation>the decor image “%1”</translation>
    </message>
    <message>
        <source>la photo « %1 »</source>
        <translation>the photo “%1”</translation>
    </message>
    <message>
        <source>%1 : 1 case reste vide.
</source>
        <translation>%1: 1 cell is left empty.
</translation>
    </message>
    <message>
        <source>%1 : %2 cases restent vides.
</source>
        <translation>%1: %2 cells are left empty.
</translation>
    </message>
    <message>
        <source>Trop de photos : %1 photos pour %2 cases libres.</source>
        <translation>Too many photos: %1 photos for %2 free cells.</translation>
    </message>
    <message>
        <source>Impossible de lire le dossier « %1 ».</source>
        <translation>Cannot read the folder “%1”.</translation>
    </message>
</context>
<context>
    <name>render_options</name>
    <message>
        <source>« %1 »</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>le nom du template %1 contient un caractère de contrôle</source>
        <translation>the template name %1 contains a control character</translation>
    </message>
    <message>
        <source>le nom de fichier %1 (option %2) contient un caractère de contrôle</source>
        <translation>the file name %1 (option %2) contains a control character</translation>
    </message>
    <message>
        <source>l&apos;option %1 est donnée deux fois</source>
        <translation>the option %1 is given twice</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend un nom de fichier</source>
        <translation>the option %1 expects a file name</translation>
    </message>
    <message>
        <source>les options %1 et %2 désignent le même fichier %3</source>
        <translation>the options %1 and %2 name the same file %3</translation>
    </message>
    <message>
        <source>l&apos;option %1 ne prend pas de valeur</source>
        <translation>the option %1 takes no value</translation>
    </message>
    <message>
        <source>option inconnue : %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend au moins une photo</source>
        <translation>the option %1 expects at least one photo</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend une valeur</source>
        <translation>the option %1 expects a value</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend un nombre entier, reçu %2</source>
        <translation>the option %1 expects a whole number, got %2</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend 420 ou 444, reçu %2</source>
        <translation>the option %1 expects 420 or 444, got %2</translation>
    </message>
    <message>
        <source>Le nombre de copies doit être compris entre 1 et %1.</source>
        <translation>The number of copies must be between 1 and %1.</translation>
    </message>
    <message>
        <source>photo incorrecte : %1 (attendu : --photo X,Y=PHOTO.jpg, X et Y entiers)</source>
        <translation>wrong photo: %1 (expected: --photo X,Y=PHOTO.jpg, X and Y whole numbers)</translation>
    </message>
    <message>
        <source>les options « --watch » et « --out-dir » désignent le même dossier</source>
        <translation>the options “--watch” and “--out-dir” name the same folder</translation>
    </message>
    <message>
        <source>l&apos;option %1 demande l&apos;option « --sheet »</source>
        <translation>the option %1 needs the option “--sheet”</translation>
    </message>
    <message>
        <source>les options %1 et %2 ne vont pas ensemble</source>
        <translation>the options %1 and %2 do not go together</translation>
    </message>
    <message>
        <source>l&apos;option %1 demande l&apos;option %2</source>
        <translation>the option %1 needs the option %2</translation>
    </message>
    <message>
        <source>l&apos;option « --projects » demande l&apos;option « --watch », « --cycle » ou « --batch »</source>
        <translation>the option “--projects” needs the option “--watch”, “--cycle” or “--batch”</translation>
    </message>
    <message>
        <source>l&apos;option « --out-dir » demande l&apos;option « --watch » ou « --cycle »</source>
        <translation>the option “--out-dir” needs the option “--watch” or “--cycle”</translation>
    </message>
    <message>
        <source>fichier template manquant</source>
        <translation>no template file</translation>
    </message>
    <message>
        <source>un seul fichier template est attendu, reçu aussi %1</source>
        <translation>one template file is expected, also got %1</translation>
    </message>
    <message>
        <source>Usage : mirale-render TEMPLATE.tm [--package IN.me [--force-package]]
                      [--photo X,Y=PHOTO.jpg]...
                      [--fill PHOTO.jpg... | --fill-from DOSSIER]
                      [--save-template OUT.tm] [--export-package OUT.me]
                      [--save-project OUT.mirale] [-o OUT.jpg]
                      [--smooth] [--quality N] [--subsampling 420|444] [--dpi N]
                      [--min-dpi N]
                      [--sheet TAILLE [--copies N] [--gap ESPACE] [--cut-marks]]
                      [--background COULEUR|IMAGE] [--overlay IMAGE.png]...
                      [--text X,Y,TAILLE=TEXTE]... [--set MOT=VALEUR]...
                      [--photo-margin N] [--border N,COULEUR] [--radius N]
       mirale-render TEMPLATE.tm --fill... --cycle --out-dir DOSSIER [options]
       mirale-render TEMPLATE.tm --batch TRAVAUX.csv [options]
       mirale-render TEMPLATE.tm --watch DOSSIER --out-dir DOSSIER [options]
       mirale-render PROJET.mirale [-o OUT.jpg] [options]

Remplit un template Mirale avec des photos et enregistre le résultat, sans fenêtre.
Partout où un template est attendu, un projet Mirale (reconnu par son contenu)
donne sa page telle qu&apos;elle a été enregistrée : le template, chaque photo avec son
cadrage et ses réglages d&apos;impression, sauf ceux donnés sur la ligne de commande.
Photos : JPEG, HEIC et HEIF, AVIF, PNG, WebP et TIFF, reconnues par leur contenu
(--fill-from et --watch prennent les noms en .jpg, .jpeg, .heic...).
Les étapes suivent toujours cet ordre, quel que soit celui des options :
  TEMPLATE.tm                ouvre le template (ou le projet) ;
  --package IN.me            importe un fichier modifiable ; refusé s&apos;il a été fait
                             pour un autre template (photos hors des cases), sauf avec :
  --force-package            l&apos;importe quand même ;
  --photo X,Y=PHOTO.jpg      place la photo dans la case autour de la position
                             (X, Y) du template, en pixels du template ;
                             option répétable, photos placées dans l&apos;ordre donné ;
  --fill PHOTO.jpg...        place les photos, dans l&apos;ordre donné, dans les cases
                             encore vides, dans l&apos;ordre de lecture (de haut en bas,
                             puis de gauche à droite), après celles de --photo ;
                             prend tous les arguments jusqu&apos;à l&apos;option suivante ;
                             les cases en trop restent telles quelles, et leur
                             nombre est signalé ;
  --fill-from DOSSIER        de même avec les photos du dossier, triées par nom ;
  --save-template OUT.tm     enregistre le template sous ce nom ;
  --export-package OUT.me    exporte un fichier modifiable ;
  --save-project OUT.mirale  enregistre la page en projet : le template, chaque
                             photo telle que lue et son cadrage, les réglages
                             d&apos;impression, pour la rouvrir telle quelle ;
  -o OUT.jpg                 enregistre l&apos;image résultante (JPEG).
Plus de photos que de cases vides est une erreur, sauf avec :
  --cycle                    commence une nouvelle page à chaque fois que les cases
                             sont pleines ; les pages vont dans --out-dir.
Plusieurs pages en une fois (le template, --package et --photo valent pour chacune) :
  --batch TRAVAUX.csv        une page par ligne du fichier CSV (UTF-8, une ligne
                             d&apos;en-tête) : l&apos;image à écrire, puis les photos dans
                             l&apos;ordre de lecture des cases ; un champ vide laisse sa
                             case telle quelle ; les cases restées vides sont
                             signalées ; chemins relatifs au dossier du
                             fichier ; une ligne en erreur n&apos;arrête pas les autres ;
                             une colonne dont l&apos;en-tête est {mot} donne la valeur de
                             {mot} dans les textes pour sa ligne (vide : celle de
                             --set ou du projet) ;
  --watch DOSSIER            attend les nouvelles photos du dossier (chacune une fois
                             entièrement écrite) et écrit une page dès que ses cases
                             sont toutes remplies ; les photos utilisées vont dans
                             DOSSIER/done, les illisibles dans DOSSIER/refused ; au
                             redémarrage, les photos restées dans le dossier passent
                             en premier ; Ctrl+C arrête après la page en cours ;
  --out-dir DOSSIER          dossier des pages de --watch et --cycle, numérotées
                             page-0001.jpg, page-0002.jpg... à la suite des pages
                             déjà présentes ;
  --projects DOSSIER         enregistre aussi chaque page en projet dans ce dossier,
                             pour la recadrer et l&apos;imprimer à nouveau plus tard :
                             page-0001.mirale pour page-0001.jpg..., ou avec --batch
                             le nom de l&apos;image suivi de .mirale ; un projet qui ne
                             peut être écrit est signalé, sa page reste écrite.
Planche (pour chaque image écrite) :
  --sheet TAILLE             écrit la page sur une planche de cette taille : LxH en
                             pixels, ou suivi de son unité (10x15cm, 4x6in,
                             100x150mm, 8.5x11in ou 8,5x11in), ou un format (A4, A5,
                             A3, 13x18cm, A4 paysage...), mesuré à la résolution
                             d&apos;impression (--dpi, ou celle du projet) ;
  --copies N                 nombre de copies de la page sur la planche [1], côte à
                             côte, centrées ;
  --gap ESPACE               espace laissé entre deux copies pour la coupe, en mm,
                             cm, in ou px (3mm ; un nombre seul est en pixels) [0] ;
  --cut-marks                trace de fines marques de coupe dans les marges, au
                             bord de chaque copie.
Décor de la page (chaque option remplace ce qu&apos;un projet en garde) :
  --background COULEUR|IMAGE fond de la page, sous les photos et les traits : une
                             couleur, ou une image (JPEG, PNG, HEIC...) qui couvre
                             la page [blanc] ;
  --overlay IMAGE.png        image posée sur toute la page, par-dessus les photos et
                             les traits, sa transparence laissant voir dessous ;
                             option répétable, images posées dans l&apos;ordre donné ;
  --text X,Y,TAILLE=TEXTE    texte de TAILLE points à l&apos;impression, centré sur la
                             position (X, Y) du template, en pixels du template ;
                             {date}, {heure} et chaque {mot} y sont remplacés ;
                             option répétable ; --overlay et --text, dans l&apos;ordre
                             donné, remplacent les calques d&apos;un projet ;
  --set MOT=VALEUR           valeur de {mot} dans les textes ; option répétable ;
  --photo-margin N           marge de N pixels entre les traits d&apos;une case et sa
                             photo, où le fond se voit [0] ;
  --border N,COULEUR         bordure de N pixels autour de chaque photo [0] ;
  --radius N                 coins des photos arrondis, de N pixels de rayon [0].
  COULEUR : un nom de la liste (clRed, clWhite, clBtnFace...), #RRGGBB ou $00BBGGRR.
  Les polices absentes de la machine sont remplacées, et signalées sur la sortie
  d&apos;erreur.
Réglages d&apos;impression (ceux par défaut sont entre crochets) :
  --smooth                   lissage des photos (qualité d&apos;impression) plutôt que
                             le pixel le plus proche ;
  --quality N                qualité JPEG, de 1 à 100 [90] ;
  --subsampling 420|444      sous-échantillonnage des couleurs : 420 pour les photos,
                             444 pour les traits fins colorés [420] ;
  --dpi N                    résolution d&apos;impression inscrite dans le fichier, de 1
                             à 65535 points par pouce [300] ;
  --min-dpi N                résolution en dessous de laquelle une photo est signalée
                             sur la sortie d&apos;erreur (« Résolution faible »), sans
                             changer le code de retour [150].
Autres options :
  -h, --help                 affiche cette aide ;
  --version                  affiche la version.
Les fichiers de sortie doivent être distincts, et aucune sortie ne peut être un
fichier lu (template, projet, fichier modifiable, photo, fichier de travaux,
image du décor).

Code de retour : 0 en cas de succès, 1 si un fichier ne peut être lu ou écrit
(rien n&apos;est écrit après la première erreur ; avec --batch, les autres lignes sont
quand même rendues), 2 si la ligne de commande est incorrecte.
</source>
        <translation>Usage: mirale-render TEMPLATE.tm [--package IN.me [--force-package]]
                     [--photo X,Y=PHOTO.jpg]...
                     [--fill PHOTO.jpg... | --fill-from FOLDER]
                     [--save-template OUT.tm] [--export-package OUT.me]
                     [--save-project OUT.mirale] [-o OUT.jpg]
                     [--smooth] [--quality N] [--subsampling 420|444] [--dpi N]
                     [--min-dpi N]
                     [--sheet SIZE [--copies N] [--gap SPACE] [--cut-marks]]
                     [--background COLOR|IMAGE] [--overlay IMAGE.png]...
                     [--text X,Y,SIZE=TEXT]... [--set WORD=VALUE]...
                     [--photo-margin N] [--border N,COLOR] [--radius N]
       mirale-render TEMPLATE.tm --fill... --cycle --out-dir FOLDER [options]
       mirale-render TEMPLATE.tm --batch JOBS.csv [options]
       mirale-render TEMPLATE.tm --watch FOLDER --out-dir FOLDER [options]
       mirale-render PROJECT.mirale [-o OUT.jpg] [options]

Fills a Mirale template with photos and saves the result, without a window.
Wherever a template is expected, a Mirale project (known by its content) gives
its page as it was saved: the template, each photo with its framing, and its
print settings, except those given on the command line.
Photos: JPEG, HEIC and HEIF, AVIF, PNG, WebP and TIFF, known by their content
(--fill-from and --watch take the names in .jpg, .jpeg, .heic...).
The steps always come in this order, whatever the order of the options:
  TEMPLATE.tm                opens the template (or the project);
  --package IN.me            imports an editable file; refused if it was made
                             for another template (photos outside the cells), unless:
  --force-package            imports it anyway;
  --photo X,Y=PHOTO.jpg      places the photo in the cell around the position
                             (X, Y) of the template, in template pixels;
                             may be repeated, photos placed in the order given;
  --fill PHOTO.jpg...        places the photos, in the order given, in the cells
                             still empty, in reading order (top to bottom, then
                             left to right), after those of --photo;
                             takes every argument up to the next option;
                             cells left over stay as they are, and their
                             number is reported;
  --fill-from FOLDER         the same with the folder&apos;s photos, sorted by name;
  --save-template OUT.tm     saves the template under this name;
  --export-package OUT.me    exports an editable file;
  --save-project OUT.mirale  saves the page as a project: the template, each
                             photo as read and its framing, the print settings,
                             to reopen it just as it was;
  -o OUT.jpg                 saves the finished image (JPEG).
More photos than empty cells is an error, unless:
  --cycle                    starts a new page each time the cells are full;
                             the pages go to --out-dir.
Several pages at once (the template, --package and --photo hold for each):
  --batch JOBS.csv           one page per line of the CSV file (UTF-8, one header
                             line): the image to write, then the photos in the
                             cells&apos; reading order; an empty field leaves its
                             cell as it is; cells left empty are reported;
                             paths relative to the file&apos;s folder; a line in
                             error does not stop the others;
                             a column whose header is {mot} gives the value of
                             {mot} in the texts for its line (empty: the one of
                             --set or of the project);
  --watch FOLDER             waits for new photos in the folder (each once fully
                             written) and writes a page as soon as its cells
                             are all filled; used photos go to FOLDER/done,
                             unreadable ones to FOLDER/refused; on restart,
                             photos left in the folder come first; Ctrl+C
                             stops after the current page;
  --out-dir FOLDER           folder of the pages of --watch and --cycle, numbered
                             page-0001.jpg, page-0002.jpg... after the pages
                             already there;
  --projects FOLDER          also saves each page as a project in this folder,
                             to reframe and print it again later:
                             page-0001.mirale for page-0001.jpg..., or with --batch
                             the image&apos;s name followed by .mirale; a project that
                             cannot be written is reported, its page stays written.
Sheet (for each image written):
  --sheet SIZE               writes the page on a sheet of that size: WxH in
                             pixels, or followed by its unit (10x15cm, 4x6in,
                             100x150mm, 8.5x11in or 8,5x11in), or a format (A4, A5,
                             A3, 13x18cm, A4 landscape...), measured at the print
                             resolution (--dpi, or the project&apos;s);
  --copies N                 number of copies of the page on the sheet [1], side
                             by side, centered;
  --gap SPACE                space left between two copies for cutting, in mm,
                             cm, in or px (3mm; a bare number is pixels) [0];
  --cut-marks                draws thin cut marks in the margins, at the edge of
                             each copy.
Page decor (each option replaces what a project keeps):
  --background COLOR|IMAGE   background of the page, under the photos and the
                             lines: a color, or an image (JPEG, PNG, HEIC...)
                             that covers the page [white];
  --overlay IMAGE.png        image laid over the whole page, above the photos and
                             the lines, its transparency showing what is under;
                             may be repeated, images laid in the order given;
  --text X,Y,SIZE=TEXT       text of SIZE points in print, centered on the
                             position (X, Y) of the template, in template pixels;
                             {date}, {heure} (time) and each {mot} (any word) are
                             replaced in it; may be repeated; --overlay and --text,
                             in the order given, replace a project&apos;s layers;
  --set WORD=VALUE           value of {WORD} in the texts; may be repeated;
  --photo-margin N           margin of N pixels between a cell&apos;s lines and its
                             photo, where the background shows [0];
  --border N,COLOR           border of N pixels around each photo [0];
  --radius N                 photo corners rounded with a radius of N pixels [0].
  COLOR: a name from the list (clRed, clWhite, clBtnFace...), #RRGGBB or $00BBGGRR.
  Fonts missing from the machine are replaced, and reported on the error
  output.
Print settings (the defaults are in brackets):
  --smooth                   smooths the photos (print quality) rather than
                             taking the nearest pixel;
  --quality N                JPEG quality, from 1 to 100 [90];
  --subsampling 420|444      chroma subsampling: 420 for photos, 444 for fine
                             colored lines [420];
  --dpi N                    print resolution written in the file, from 1
                             to 65535 dots per inch [300];
  --min-dpi N                resolution below which a photo is reported on the
                             error output (“Low resolution”), without
                             changing the exit status [150].
Other options:
  -h, --help                 shows this help;
  --version                  shows the version.
The output files must be distinct, and no output may be a file that is read
(template, project, editable file, photo, jobs file, decor image).

Exit status: 0 on success, 1 if a file cannot be read or written (nothing is
written after the first error; with --batch, the other lines are rendered all
the same), 2 if the command line is wrong.
</translation>
    </message>
</context>
<context>
    <name>result_export</name>
    <message>
        <source>Impossible d&apos;enregistrer l&apos;image : la page mesure %1 x %2 pixels.</source>
        <translation>Cannot save the image: the page measures %1 x %2 pixels.</translation>
    </message>
    <message>
        <source>Impossible d&apos;enregistrer l&apos;image : la page de %1 x %2 pixels est trop grande (%3 pixels de côté et %4 millions de pixels au plus).</source>
        <translation>Cannot save the image: the page of %1 x %2 pixels is too large (%3 pixels a side and %4 million pixels at most).</translation>
    </message>
</context>
<context>
    <name>sheet_options</name>
    <message>
        <source>mm, cm, in ou px</source>
        <translation>mm, cm, in or px</translation>
    </message>
    <message>
        <source>l&apos;option %1 ne connaît pas l&apos;unité %2 (%3), reçu %4</source>
        <translation>option %1 does not know the unit %2 (%3), got %4</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend un nombre entier de pixels, reçu %2</source>
        <translation>option %1 expects a whole number of pixels, got %2</translation>
    </message>
    <message>
        <source> à %1 dpi</source>
        <translation> at %1 dpi</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend des côtés positifs, reçu %2</source>
        <translation>option %1 expects positive sides, got %2</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend des côtés plus grands que zéro, reçu %2</source>
        <translation>option %1 expects sides larger than zero, got %2</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend une taille LARGEURxHAUTEUR en pixels ou suivie de son unité (%2), ou un format (A4, A5, A3, 10x15cm...), reçu %3</source>
        <translation>option %1 expects a size WIDTHxHEIGHT in pixels or followed by its unit (%2), or a format (A4, A5, A3, 10x15cm...), got %3</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend une longueur en pixels ou suivie de son unité (%2), reçu %3</source>
        <translation>option %1 expects a length in pixels or followed by its unit (%2), got %3</translation>
    </message>
    <message>
        <source>l&apos;option %1 attend une longueur positive ou nulle, reçu %2</source>
        <translation>option %1 expects a length of zero or more, got %2</translation>
    </message>
    <message>
        <source>l&apos;option « --sheet » donne une planche de %1 x %2 pixels%3, trop petite (1 pixel de côté au moins), reçu %4</source>
        <translation>option “--sheet” gives a sheet of %1 x %2 pixels%3, too small (1 pixel a side at least), got %4</translation>
    </message>
    <message>
        <source>l&apos;option « --sheet » donne une planche de %1 x %2 pixels%3, trop grande (%4 pixels de côté et %5 millions de pixels au plus), reçu %6</source>
        <translation>option “--sheet” gives a sheet of %1 x %2 pixels%3, too large (%4 pixels a side and %5 million pixels at most), got %6</translation>
    </message>
    <message>
        <source>l&apos;option « --gap » donne un espace de %1 pixels%2, qui doit rester plus petit que chaque côté de la planche de %3 x %4 pixels, reçu %5</source>
        <translation>option “--gap” gives a space of %1 pixels%2, which must stay smaller than each side of the %3 x %4 pixel sheet, got %5</translation>
    </message>
</context>
<context>
    <name>sheet_writer</name>
    <message>
        <source>La planche de %1 x %2 pixels est trop grande (%3 millions de pixels au plus).</source>
        <translation>The sheet of %1 x %2 pixels is too large (%3 million pixels at most).</translation>
    </message>
    <message>
        <source>La planche de %1 x %2 pixels est trop petite.</source>
        <translation>The sheet of %1 x %2 pixels is too small.</translation>
    </message>
    <message>
        <source> espacées de %1 pixels</source>
        <translation> spaced %1 pixels apart</translation>
    </message>
    <message>
        <source>La planche de %1 x %2 pixels ne peut contenir que %3 copie(s) de la page de %4 x %5 pixels%6, %7 demandées.</source>
        <translation>The sheet of %1 x %2 pixels can hold only %3 copies of the %4 x %5 pixel page%6, %7 asked for.</translation>
    </message>
</context>
<context>
    <name>template_commands</name>
    <message>
        <source>Enregistré !</source>
        <translation>Saved!</translation>
    </message>
    <message>
        <source>Le fichier « %1 » n&apos;est pas un template valide.</source>
        <translation>The file “%1” is not a valid template.</translation>
    </message>
    <message>
        <source>Template Mirale|*.tm</source>
        <translation>Mirale template|*.tm</translation>
    </message>
</context>
<context>
    <name>template_file</name>
    <message>
        <source>plus de 1 Mo, ce n&apos;est pas un template</source>
        <translation>over 1 MB, this is not a template</translation>
    </message>
    <message>
        <source>Erreur ! Fichier incorrect !</source>
        <translation>Error! Wrong file!</translation>
    </message>
</context>
<context>
    <name>template_gallery</name>
    <message>
        <source>Nouveau à partir d&apos;un modèle</source>
        <translation>New from a ready template</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>watch_run</name>
    <message>
        <source>Le dossier « %1 » n&apos;est pas utilisable : %2.</source>
        <translation>The folder “%1” cannot be used: %2.</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire (périphérique, tube...)</source>
        <translation>it is not a regular file (device, pipe...)</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un dossier</source>
        <translation>it is not a folder</translation>
    </message>
    <message>
        <source>il n&apos;est pas sur le même disque que le dossier surveillé</source>
        <translation>it is not on the same disk as the watched folder</translation>
    </message>
    <message>
        <source>« %1 » n&apos;y est pas un fichier ordinaire</source>
        <translation>“%1” in it is not a regular file</translation>
    </message>
    <message>
        <source>Le dossier « %1 » est déjà surveillé par un autre mirale-render%2 : une photo n&apos;y sert qu&apos;à une seule page.</source>
        <translation>The folder “%1” is already watched by another mirale-render%2: a photo there goes to one page only.</translation>
    </message>
    <message>
        <source> (processus %1)</source>
        <translation> (process %1)</translation>
    </message>
    <message>
        <source>Impossible de lire le dossier « %1 ».</source>
        <translation>Cannot read the folder “%1”.</translation>
    </message>
    <message>
        <source>Impossible de déplacer « %1 » dans « %2 » : aucun nom libre.</source>
        <translation>Cannot move “%1” into “%2”: no free name.</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas une photo prise en charge : laissé de côté.
</source>
        <translation>“%1” is not a supported photo: skipped.
</translation>
    </message>
    <message>
        <source>« %1 » laissé de côté : %2.
</source>
        <translation>“%1” skipped: %2.
</translation>
    </message>
    <message>
        <source>Surveillance de « %1 » : %2 photos par page, prochaine page %3 dans « %4 ». Ctrl+C pour arrêter.
</source>
        <translation>Watching “%1”: %2 photos per page, next page %3 in “%4”. Ctrl+C to stop.
</translation>
    </message>
    <message>
        <source>Le dossier « %1 » a disparu : la surveillance reprendra quand il sera recréé.
</source>
        <translation>The folder “%1” is gone: watching will resume when it is created again.
</translation>
    </message>
    <message>
        <source>Le dossier « %1 » a été recréé : la surveillance reprend.%2
</source>
        <translation>The folder “%1” was created again: watching resumes.%2
</translation>
    </message>
    <message numerus="yes">
        <source> La page commencée (%n photo(s)) est abandonnée : ses photos ne sont plus dans le dossier.</source>
        <translation>
            <numerusform> The page begun (%n photo) is given up: its photo is no longer in the folder.</numerusform>
            <numerusform> The page begun (%n photos) is given up: its photos are no longer in the folder.</numerusform>
        </translation>
    </message>
    <message>
        <source>Photo refusée%1 : %2
</source>
        <translation>Photo refused%1: %2
</translation>
    </message>
    <message>
        <source> (déplacée dans refused)</source>
        <translation> (moved to refused)</translation>
    </message>
    <message>
        <source>%1 : %2 Nouvel essai dans %3 s.
</source>
        <translation>%1: %2 Trying again in %3 s.
</translation>
    </message>
    <message>
        <source>%1 écrite %2 s après sa dernière photo : %3
</source>
        <translation>%1 written %2 s after its last photo: %3
</translation>
    </message>
    <message>
        <source>fr</source>
        <translation>en_US</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier « %1 ».</source>
        <translation>Cannot create the folder “%1”.</translation>
    </message>
    <message>
        <source>Le template n&apos;a aucune case libre.</source>
        <translation>The template has no free cell.</translation>
    </message>
    <message>
        <source>Surveillance arrêtée.
</source>
        <translation>Watching stopped.
</translation>
    </message>
    <message numerus="yes">
        <source>%n projet(s) n&apos;ont pas été écrits.</source>
        <translation>
            <numerusform>%n project was not written.</numerusform>
            <numerusform>%n projects were not written.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>working_place</name>
    <message>
        <source>Impossible de créer le dossier de travail dans %1 (%2).</source>
        <translation>Cannot create the working folder in %1 (%2).</translation>
    </message>
    <message>
        <source>Impossible de verrouiller le dossier de travail %1.</source>
        <translation>Cannot lock the working folder %1.</translation>
    </message>
</context>
<context>
    <name>zip_archive</name>
    <message>
        <source>Le fichier n&apos;est pas une archive ZIP lisible (%1).</source>
        <translation>The file is not a readable ZIP archive (%1).</translation>
    </message>
    <message>
        <source>L&apos;archive est illisible (%1).</source>
        <translation>The archive is unreadable (%1).</translation>
    </message>
    <message>
        <source>L&apos;archive contient un nom de fichier dangereux : « %1 ».</source>
        <translation>The archive holds a dangerous file name: “%1”.</translation>
    </message>
    <message>
        <source>L&apos;archive contient un lien symbolique : « %1 ».</source>
        <translation>The archive holds a symbolic link: “%1”.</translation>
    </message>
    <message>
        <source>L&apos;archive contient un fichier chiffré : « %1 ».</source>
        <translation>The archive holds an encrypted file: “%1”.</translation>
    </message>
    <message>
        <source>« %1 » est trop grand une fois décompressé.</source>
        <translation>“%1” is too large once decompressed.</translation>
    </message>
    <message>
        <source>« %1 » a un taux de compression invraisemblable.</source>
        <translation>“%1” has an implausible compression ratio.</translation>
    </message>
    <message>
        <source>L&apos;archive est trop grande une fois décompressée.</source>
        <translation>The archive is too large once decompressed.</translation>
    </message>
    <message>
        <source>L&apos;archive contient trop d&apos;entrées (%1).</source>
        <translation>The archive holds too many entries (%1).</translation>
    </message>
    <message>
        <source>L&apos;archive contient deux fois « %1 ».</source>
        <translation>The archive holds “%1” twice.</translation>
    </message>
    <message>
        <source>L&apos;archive contient « %1 » à la fois comme fichier et comme dossier.</source>
        <translation>The archive holds “%1” both as a file and as a folder.</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier %1.</source>
        <translation>Cannot create the folder %1.</translation>
    </message>
    <message>
        <source>« %1 » est endommagé dans l&apos;archive (%2).</source>
        <translation>“%1” is damaged in the archive (%2).</translation>
    </message>
    <message>
        <source>« %1 » est plus long que ne l&apos;annonce l&apos;archive.</source>
        <translation>“%1” is longer than the archive announces.</translation>
    </message>
    <message>
        <source>« %1 » est plus court que ne l&apos;annonce l&apos;archive.</source>
        <translation>“%1” is shorter than the archive announces.</translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » dans l&apos;archive (%2).</source>
        <translation>Cannot read “%1” in the archive (%2).</translation>
    </message>
    <message>
        <source>La compression a échoué.</source>
        <translation>Compression failed.</translation>
    </message>
    <message>
        <source>Impossible de créer l&apos;archive %1 (%2).</source>
        <translation>Cannot create the archive %1 (%2).</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire l&apos;archive %1 (%2).</source>
        <translation>Cannot write the archive %1 (%2).</translation>
    </message>
</context>
</TS>
